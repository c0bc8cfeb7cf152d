import QtQuick
import Korvanta

// The desktop week: seven day columns from 1100 wide, else the day strip and one day's
// list; below, for the current week, the titles without a known day. The day picked in
// the narrow form lives as long as this body.
Column {
    id: root
    objectName: "schedule-desktop-week"

    required property DesktopScheduleState scheduleState
    readonly property bool columns: width >= 1100

    spacing: 0

    ScheduleDayPicker {
        id: picker
        weekToday: root.scheduleState.weekToday
    }

    Row {
        id: columnRow
        objectName: "schedule-week-columns"
        visible: root.columns
        width: root.width
        spacing: 12
        readonly property real tallest: {
            let h = 520
            for (let i = 0; i < children.length; ++i) {
                if (children[i].implicitHeight !== undefined && children[i].objectName === "schedule-day-column")
                    h = Math.max(h, children[i].implicitHeight)
            }
            return h
        }
        Repeater {
            model: root.columns ? root.scheduleState.days : []
            ScheduleDayColumn {
                required property var modelData
                width: (root.width - 6 * 12) / 7
                height: columnRow.tallest
                day: modelData
                onOpen: alias => root.scheduleState.openTitle(alias)
            }
        }
    }

    Column {
        objectName: "schedule-week-narrow"
        visible: !root.columns
        width: root.width
        spacing: 14
        ScheduleDayStrip {
            width: parent.width
            days: root.columns ? [] : root.scheduleState.days
            selectedIndex: picker.selectedIndex
            onPicked: index => picker.select(index)
        }
        ScheduleDayShows {
            width: parent.width
            days: root.columns ? [] : root.scheduleState.days
            dayIndex: picker.selectedIndex
            jumpShown: picker.jumpShown
            layout: FormFactor.Desktop
            onOpen: alias => root.scheduleState.openTitle(alias)
            onJumpToToday: picker.jumpToToday()
        }
    }

    Column {
        objectName: "schedule-undated"
        visible: root.scheduleState.undatedRows.length > 0
        width: root.width
        spacing: 12
        topPadding: 28
        Text {
            text: "Chưa có lịch rõ"
            color: Theme.cream
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.Bold
        }
        Flow {
            width: parent.width
            spacing: 12
            Repeater {
                model: root.scheduleState.undatedRows
                ShowCard {
                    required property var modelData
                    width: 180
                    row: modelData
                    onOpen: alias => root.scheduleState.openTitle(alias)
                }
            }
        }
    }
}
