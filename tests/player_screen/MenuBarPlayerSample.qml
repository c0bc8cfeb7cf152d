import QtQuick
import Korvanta

// The desktop player where a window page sits: under the window's menu bar.
Item {
    id: page
    required property WinPlayerScreenState screen

    MacMenuBar {
        anchors.fill: parent
        WinPlayerScreen {
            anchors.fill: parent
            screen: page.screen
        }
    }
}
