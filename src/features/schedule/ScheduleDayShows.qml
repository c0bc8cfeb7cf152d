import QtQuick
import Korvanta

// One day's shows, 10 apart; a day without shows says so, offering "Xem lịch hôm nay"
// when `jumpShown`.
Column {
    id: root
    objectName: "schedule-day-shows"

    property var days: []
    property int dayIndex: 0
    property bool jumpShown: false
    property real outerPadding: 0
    property int layout: FormFactor.Phone
    signal open(string alias)
    signal jumpToToday()

    readonly property var shows: dayIndex >= 0 && dayIndex < days.length ? days[dayIndex].shows : []

    spacing: 10
    leftPadding: outerPadding
    rightPadding: outerPadding

    Item {
        visible: root.shows.length === 0
        width: root.width - 2 * root.outerPadding
        height: empty.implicitHeight + 48
        KxEmptyState {
            id: empty
            objectName: "schedule-day-empty"
            y: 24
            width: parent.width
            layout: root.layout
            title: "Chưa có phim chiếu ngày này"
            actionLabel: root.jumpShown ? "Xem lịch hôm nay" : ""
            onAction: root.jumpToToday()
        }
    }
    Repeater {
        model: root.shows
        ShowRow {
            required property var modelData
            width: root.width - 2 * root.outerPadding
            row: modelData
            onOpen: alias => root.open(alias)
        }
    }
}
