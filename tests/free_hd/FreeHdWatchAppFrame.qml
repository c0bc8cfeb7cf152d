import QtQuick
import Korvanta

// The router's view over the window's one snack bar host, as the app frames its pages.
Item {
    RouterView {
        anchors.fill: parent
    }
    KxSnackBarHost {
        anchors.fill: parent
        z: 1000
    }
}
