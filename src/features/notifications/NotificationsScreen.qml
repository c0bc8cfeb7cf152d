import QtQuick
import Korvanta

// "/thong-bao": the notification centre; TvNotificationsView on TV.
Item {
    id: root
    objectName: "notifications-screen"

    readonly property NotificationsScreenState centreState: centre

    NotificationsScreenState {
        id: centre
        view: root
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            Rectangle {
                color: Theme.background
                NotificationsView {
                    anchors.fill: parent
                    centre: root.centreState
                }
            }
        }
        desktop: Component {
            Rectangle {
                color: Theme.background
                NotificationsView {
                    anchors.fill: parent
                    centre: root.centreState
                    desktop: true
                }
            }
        }
        tv: Component {
            TvNotificationsView {
                centre: root.centreState
            }
        }
    }
}
