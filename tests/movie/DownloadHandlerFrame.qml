import QtQuick
import Korvanta

// A page in a window with the window's one snack bar host.
Item {
    Item {
        objectName: "download-page"
        anchors.fill: parent
    }
    KxSnackBarHost {
        anchors.fill: parent
        z: 1000
    }
}
