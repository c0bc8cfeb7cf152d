import QtQuick
import Korvanta

// A presented engine's player over the whole window: the inner engine's picture under the
// desktop player screen, inside the landscape scope of phones.
MobileLandscapeScope {
    id: root
    objectName: "presented-player-page"

    property PresentedPlayerPageState page: null

    Rectangle {
        anchors.fill: parent
        color: "#000000"
    }

    Item {
        id: videoHost
        anchors.fill: parent
    }

    Component.onCompleted: if (root.page) root.page.begin(root, videoHost)

    Loader {
        anchors.fill: parent
        active: root.page !== null && root.page.player !== null
        sourceComponent: WinPlayerScreen {
            screen: root.page.player
        }
    }
}
