import QtQuick
import Korvanta

// The router's view as the desktop app frames it, over the window's one snack bar host.
Item {
    RouterView {
        anchors.fill: parent
    }
    KxSnackBarHost {
        anchors.fill: parent
        z: 1000
    }
}
