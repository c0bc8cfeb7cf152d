import QtQuick
import Korvanta

// The phone page: the current week as one scrolling list of the reminder strip, the day
// strip, the picked day's shows and the titles without a known day. Pulling the list
// down reloads the week.
Rectangle {
    id: root
    objectName: "schedule-phone-view"

    readonly property PhoneScheduleState scheduleState: schedule

    color: Theme.background

    PhoneScheduleState {
        id: schedule
        view: root
        Component.onCompleted: open()
    }

    ScheduleDayPicker {
        id: picker
        picked: schedule.initialDay
        weekToday: schedule.weekToday
    }

    KxTopBar {
        id: topBar
        width: parent.width
        title: "Lịch chiếu"
        onBack: schedule.back()
    }

    Loader {
        id: body
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        sourceComponent: schedule.body === "week" ? week : schedule.body === "error" ? failure : loading
    }

    KxPullToRefresh {
        anchors.fill: body
        flickable: schedule.body === "week" && body.item instanceof Flickable ? body.item : null
        busy: schedule.refreshing
        onRefresh: schedule.refresh()
    }

    Component {
        id: loading
        Item {
            KxLoadingState {
                objectName: "schedule-loading"
                y: 16
                x: 16
                width: parent.width - 32
                layout: FormFactor.Phone
                variant: KxLoadingVariant.List
                label: "Đang tải"
            }
        }
    }

    Component {
        id: failure
        Flickable {
            contentHeight: Math.max(height, 320)
            ScheduleErrorPanel {
                width: parent.width
                height: Math.max(parent.height, 320)
                layout: FormFactor.Phone
                title: schedule.errorTitle
                message: schedule.errorMessage
                network: schedule.errorNetwork
                onRetry: schedule.retry()
            }
        }
    }

    Component {
        id: week
        Flickable {
            id: list
            objectName: "schedule-list"
            contentHeight: column.height + 24
            // Always scrollable, so a short day can still be pulled.
            boundsBehavior: Flickable.DragOverBounds
            clip: true

            Column {
                id: column
                width: list.width
                spacing: 0

                ScheduleReminderStrip {
                    width: column.width
                    desktop: false
                }
                ScheduleDayStrip {
                    width: column.width
                    outerPadding: 16
                    days: schedule.days
                    selectedIndex: picker.selectedIndex
                    onPicked: index => picker.select(index)
                }
                Item { width: 1; height: 14 }
                ScheduleDayShows {
                    width: column.width
                    outerPadding: 16
                    days: schedule.days
                    dayIndex: picker.selectedIndex
                    jumpShown: picker.jumpShown
                    layout: FormFactor.Phone
                    onOpen: alias => schedule.openTitle(alias)
                    onJumpToToday: picker.jumpToToday()
                }
                Column {
                    objectName: "schedule-undated"
                    visible: schedule.undatedRows.length > 0
                    x: 16
                    width: column.width - 32
                    spacing: 10
                    topPadding: 24
                    Text {
                        text: "Chưa có lịch rõ"
                        color: Theme.cream
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                        font.weight: Font.Bold
                    }
                    Repeater {
                        model: schedule.undatedRows
                        ShowRow {
                            required property var modelData
                            width: parent.width
                            row: modelData
                            onOpen: alias => schedule.openTitle(alias)
                        }
                    }
                }
            }
        }
    }
}
