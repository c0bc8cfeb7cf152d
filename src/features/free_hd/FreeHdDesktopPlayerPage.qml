import QtQuick
import Korvanta

// A free title's episode over the whole window in the desktop player. The page's state
// starts once this view exists.
Item {
    id: root
    objectName: "freehd-desktop-player-page"

    property FreeHdDesktopPlayerPageState page: null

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
