import QtQuick
import Korvanta

// The desktop player filling the test window.
Item {
    id: page
    required property WinPlayerScreenState screen

    WinPlayerScreen {
        anchors.fill: parent
        screen: page.screen
    }
}
