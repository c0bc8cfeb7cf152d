import QtQuick
import Korvanta

// The desktop page: one scroll, centred and at most 1280 wide, of the header (back,
// title, week arrows around the date range, the favourites switch), the reminder strip
// for the current week, and the week area.
Rectangle {
    id: root
    objectName: "schedule-desktop-view"

    readonly property DesktopScheduleState scheduleState: schedule

    color: Theme.background

    DesktopScheduleState {
        id: schedule
        view: root
        Component.onCompleted: open()
    }

    Flickable {
        id: scroll
        objectName: "schedule-scroll"
        anchors.fill: parent
        contentHeight: page.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: page
            objectName: "schedule-page"
            width: Math.min(root.width - 48, 1280)
            x: (root.width - width) / 2
            y: 24
            spacing: 0

            Item {
                id: header
                width: page.width
                height: 44

                Item {
                    id: back
                    objectName: "schedule-back"
                    width: 40
                    height: 40
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.role: Accessible.Button
                    Accessible.name: "Về trang chủ"
                    Accessible.onPressAction: schedule.back()
                    KxIcon {
                        anchors.centerIn: parent
                        svg: KxIcons.back
                        color: Theme.cream
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: schedule.back()
                    }
                }
                KxText {
                    objectName: "schedule-title"
                    x: back.width + 12
                    width: trailing.x - x - 12
                    anchors.verticalCenter: parent.verticalCenter
                    style: KxTextStyles.sized(KxTextStyles.pageHeading, 28)
                    font.weight: Font.ExtraBold
                    elide: Text.ElideRight
                    text: "Lịch chiếu"
                }
                Row {
                    id: trailing
                    x: header.width - width
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    ScheduleWeekButton {
                        objectName: "schedule-previous-week"
                        visible: schedule.arrowsShown
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Tuần trước"
                        glyph: "‹"
                        enabledAction: schedule.previousEnabled
                        onActivated: schedule.previousWeek()
                    }
                    Rectangle {
                        objectName: "schedule-date-range"
                        anchors.verticalCenter: parent.verticalCenter
                        width: rangeText.implicitWidth + 28
                        height: 38
                        radius: 19
                        color: Theme.surface
                        border.color: Theme.line
                        border.width: 1
                        Accessible.role: Accessible.StaticText
                        Accessible.name: schedule.dateRangeLabel !== "" ? schedule.dateRangeLabel : schedule.dateRange
                        Text {
                            id: rangeText
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: schedule.dateRange
                            color: Theme.cream
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                        }
                    }
                    ScheduleWeekButton {
                        objectName: "schedule-next-week"
                        visible: schedule.arrowsShown
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Tuần sau"
                        glyph: "›"
                        enabledAction: schedule.nextEnabled
                        onActivated: schedule.nextWeek()
                    }
                    Item {
                        visible: schedule.signedIn
                        width: 6
                        height: 1
                    }
                    ScheduleFavoritesToggle {
                        visible: schedule.signedIn
                        anchors.verticalCenter: parent.verticalCenter
                        checked: schedule.favoritesOnly
                        onToggled: value => schedule.favoritesOnly = value
                    }
                }
            }

            Item { width: 1; height: 20 }

            Loader {
                objectName: "schedule-reminder-slot"
                width: page.width
                active: schedule.reminderShown
                visible: active
                sourceComponent: Component {
                    ScheduleReminderStrip {
                        width: page.width
                        desktop: true
                    }
                }
            }

            Loader {
                id: area
                objectName: "schedule-week-area"
                width: page.width
                sourceComponent: schedule.area === "week" ? weekBody
                               : schedule.area === "error" ? weekError
                               : schedule.area === "favoritesError" ? favoritesError : skeleton
            }
        }
    }

    Component {
        id: weekBody
        ScheduleDesktopWeek {
            width: page.width
            scheduleState: schedule
        }
    }
    Component {
        id: skeleton
        ScheduleDesktopSkeleton {
            width: page.width
        }
    }
    Component {
        id: weekError
        ScheduleErrorPanel {
            width: page.width
            height: 420
            layout: FormFactor.Desktop
            title: schedule.errorTitle
            message: schedule.errorMessage
            network: schedule.errorNetwork
            onRetry: schedule.retry()
        }
    }
    Component {
        id: favoritesError
        Item {
            width: page.width
            height: 420
            KxErrorState {
                objectName: "schedule-favorites-error"
                anchors.centerIn: parent
                width: Math.min(parent.width, 520)
                layout: FormFactor.Desktop
                title: "Không tải được danh sách yêu thích"
                message: schedule.favoritesErrorMessage
                retryLabel: "Thử lại"
                onRetry: schedule.retryFavorites()
            }
        }
    }
}
