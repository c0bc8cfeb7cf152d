import QtQuick
import Korvanta

// A finished download playing over the whole window: the desktop player in its offline
// mode. The page's state starts the engine once this view exists.
Item {
    id: root
    objectName: "win-offline-player-page"

    property WinOfflinePlayerPageState page: null

    Rectangle {
        anchors.fill: parent
        color: "#000000"
    }

    Item {
        id: videoPrimer
        anchors.fill: parent
    }

    Component.onCompleted: if (root.page) root.page.begin(root, videoPrimer)

    Loader {
        anchors.fill: parent
        active: root.page !== null && root.page.player !== null
        sourceComponent: WinPlayerScreen {
            screen: root.page.player
        }
    }
}
