import QtQuick
import Korvanta

// A page that opens links; failures show in its snack bar.
Rectangle {
    color: Theme.background

    KxSnackBarHost {
        anchors.fill: parent
    }
}
