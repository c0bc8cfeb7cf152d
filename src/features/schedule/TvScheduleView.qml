import QtQuick
import Korvanta

// The schedule on TV: this week's seven day columns, four on screen at a time, scrolled
// sideways as the focus moves from column to column.
Rectangle {
    id: root
    objectName: "tv-schedule-view"
    color: "#0A0F0C"

    readonly property TvScheduleViewState scheduleState: tvState

    TvScheduleViewState {
        id: tvState
        view: root
    }
    Component.onCompleted: tvState.open()
    Connections {
        target: tvState
        function onRevealColumn(column) { week.revealColumn(column) }
    }

    Row {
        id: header
        x: 48
        y: 40
        spacing: 16
        Text {
            id: heading
            text: "Lịch chiếu tuần này"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 32
            font.weight: 700
            color: Theme.cream
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "tv-schedule-range"
            anchors.baseline: heading.baseline
            text: tvState.rangeText
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.textMuted
        }
    }

    Item {
        id: area
        x: 48
        y: header.y + header.height + 20
        width: parent.width - 96
        height: parent.height - y - 40
        readonly property real columnWidth: (width - 48) / 4

        Row {
            visible: tvState.body === "loading"
            spacing: 16
            Repeater {
                model: 4
                KxSkeleton {
                    width: area.columnWidth
                    height: area.height
                    radius: 16
                }
            }
        }
        KxErrorState {
            objectName: "tv-schedule-error"
            visible: tvState.body === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width, 640)
            layout: FormFactor.Tv
            title: tvState.errorTexts.title
            message: tvState.errorTexts.message
            icon: tvState.errorTexts.offline ? KxIcons.wifiOff : ""
            onRetry: tvState.retry()
        }
        KxEmptyState {
            objectName: "tv-schedule-empty"
            visible: tvState.body === "empty"
            anchors.centerIn: parent
            width: Math.min(parent.width, 640)
            layout: FormFactor.Tv
            icon: KxIcons.calendar
            title: "Tuần này chưa có lịch chiếu"
            message: "Lịch chiếu sẽ hiện ở đây khi có phim mới lên lịch."
            actionLabel: "Tải lại"
            onAction: tvState.retry()
        }

        ListView {
            id: week
            objectName: "tv-schedule-days"
            visible: tvState.body === "week"
            anchors.fill: parent
            orientation: ListView.Horizontal
            spacing: 16
            clip: false
            cacheBuffer: Math.max(0, area.width * 2)
            model: tvState.columns
            // Scrolls the row so that the whole column shows.
            function revealColumn(index) {
                week.positionViewAtIndex(index, ListView.Contain)
            }
            delegate: Rectangle {
                id: column
                required property var modelData
                required property int index
                objectName: "tv-schedule-day-" + index
                width: area.columnWidth
                height: week.height
                radius: 16
                color: modelData.today ? "#2A2410" : Theme.surface

                Column {
                    id: dayHead
                    x: 16
                    y: 12
                    spacing: 2
                    Text {
                        text: column.modelData.name
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 20
                        font.weight: 700
                        color: column.modelData.today ? Theme.gold : Theme.cream
                    }
                    Text {
                        text: column.modelData.second
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        color: Theme.textMuted
                    }
                }
                KxFocusGroup {
                    // The cards are read inside their day, as the column's head shows it.
                    Accessible.role: Accessible.Grouping
                    Accessible.name: column.modelData.spokenName
                    x: 4
                    y: dayHead.y + dayHead.height + 10
                    width: column.width - 8
                    height: column.height - y - 4

                    ListView {
                        id: shows
                        // Up and Down stay in the day; Left and Right go to the next day.
                        readonly property int heldArrows: Qt.Vertical
                        anchors.fill: parent
                        leftMargin: 8
                        rightMargin: 8
                        topMargin: 8
                        bottomMargin: 8
                        spacing: 10
                        // Cards below the column's end scroll into it rather than hang
                        // out of its box; the margins leave the focus ring room.
                        clip: true
                        model: column.modelData.shows
                        delegate: KxTvFocusable {
                            id: card
                            required property var modelData
                            required property int index
                            readonly property bool initial: column.modelData.focusFirst && index === 0
                            objectName: "tv-schedule-card-" + column.index + "-" + index
                            width: shows.width - 16
                            height: cardBody.implicitHeight + 24
                            ringRadius: 12
                            focusScale: 1
                            autofocus: initial
                            semanticsLabel: modelData.title
                            Accessible.description: modelData.spokenDetail
                            onActivate: tvState.openTitle(modelData.alias)
                            onFocusedChanged: {
                                if (focused) {
                                    shows.positionViewAtIndex(index, ListView.Contain)
                                    week.revealColumn(column.index)
                                }
                            }
                            Component.onCompleted: {
                                if (initial)
                                    tvState.revealAfterFirstFrame(card, column.index)
                            }

                            Rectangle {
                                width: card.width
                                height: card.height
                                radius: 12
                                color: "#1C2A24"
                                Column {
                                    id: cardBody
                                    x: 12
                                    y: 12
                                    width: parent.width - 24
                                    spacing: 4
                                    Text {
                                        visible: card.modelData.airTime !== ""
                                        text: card.modelData.airTime
                                        textFormat: Text.PlainText
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 16
                                        font.weight: 700
                                        color: Theme.gold
                                        Accessible.ignored: true
                                    }
                                    Text {
                                        width: parent.width
                                        text: card.modelData.title
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 3
                                        elide: Text.ElideRight
                                        lineHeight: 1.3
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 18
                                        font.weight: 600
                                        color: Theme.cream
                                        Accessible.ignored: true
                                    }
                                    Text {
                                        width: parent.width
                                        visible: text !== ""
                                        text: card.modelData.meta
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 16
                                        color: Theme.textMuted
                                        Accessible.ignored: true
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
