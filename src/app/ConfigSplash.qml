import QtQuick
import Korvanta

// Shown while the first configuration loads: the wordmark and, 24 below it, the gold
// spinner, centred on the app background. No controls.
Rectangle {
    id: root
    objectName: "config-splash"

    property string loadingLabel: "Đang tải"

    color: Theme.background

    Column {
        anchors.centerIn: parent
        spacing: 24

        KxLogo {
            objectName: "config-splash-logo"
            anchors.horizontalCenter: parent.horizontalCenter
            fontSize: 28
        }
        KxSpinner {
            objectName: "config-splash-spinner"
            anchors.horizontalCenter: parent.horizontalCenter
            size: 22
            color: Theme.gold
            semanticsLabel: root.loadingLabel
        }
    }
}
