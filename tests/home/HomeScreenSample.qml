import QtQuick
import Korvanta

// The home page as the app shows it: over the window's one snack bar host.
Item {
    id: root

    HomeScreen {
        objectName: "home-sample-page"
        anchors.fill: parent
        focus: true
    }
    KxSnackBarHost {
        anchors.fill: parent
        z: 1000
    }
}
