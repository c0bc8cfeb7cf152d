import QtQuick
import Korvanta

// The phone home page's header: the logo with its wordmark, then the search button and
// the bell, which speaks the unread count and shows the gold dot while there is one.
// 72 high; the top safe area is kept clear.
KxHomeTopBarItem {
    id: root
    objectName: "kx-home-top-bar"

    property real safeAreaTop: 0

    implicitWidth: 360
    implicitHeight: safeAreaTop + 72

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Item {
        x: 16
        y: root.safeAreaTop + 18
        width: Math.max(0, root.width - 32)
        height: 44

        KxLogo {
            objectName: "kx-home-top-bar-logo"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            fontSize: 22
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            KxIconButton {
                objectName: "kx-home-top-bar-search"
                icon: KxIcons.search
                label: root.searchLabel
                size: 44
                iconSize: 22
                color: Theme.cream
                onPressed: root.search()
            }
            KxIconButton {
                objectName: "kx-home-top-bar-bell"
                icon: KxIcons.bell
                label: root.bellLabel
                size: 44
                iconSize: 22
                color: Theme.cream
                showDot: root.bellDot
                onPressed: root.notifications()
            }
        }
    }
}
