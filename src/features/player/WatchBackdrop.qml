import QtQuick
import Korvanta

// Black with the spinner (while opening) and a muted line of text, and the back button.
Rectangle {
    id: root
    objectName: "watch-backdrop"

    required property WatchScreenState watchState

    color: "#000000"

    Column {
        anchors.centerIn: parent
        spacing: 14

        KxSpinner {
            objectName: "watch-spinner"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.watchState.showSpinner
            size: 28
            color: Theme.gold
            semanticsLabel: root.watchState.loadingLabel
        }
        KxText {
            objectName: "watch-backdrop-text"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.watchState.backdropText
            color: Theme.textMuted
            font.pixelSize: 14
            font.weight: Font.Medium
        }
    }

    WatchBackButton {
        watchState: root.watchState
    }
}
