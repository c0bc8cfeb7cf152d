import QtQuick
import Korvanta

// Shown until the root view takes the window over.
Rectangle {
    id: root
    objectName: "placeholder-page"
    color: Theme.background

    PlaceholderPageState { id: pageState }

    Column {
        anchors.centerIn: parent
        spacing: 12

        KxText {
            objectName: "placeholder-title"
            anchors.horizontalCenter: parent.horizontalCenter
            text: pageState.title
            style: KxTextStyles.heroTitleTv
        }
        KxText {
            objectName: "placeholder-subtitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: pageState.subtitle
            style: KxTextStyles.body
        }
    }
}
