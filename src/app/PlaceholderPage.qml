import QtQuick
import Korvanta

// Shown until the root view takes the window over.
Rectangle {
    id: root
    objectName: "placeholder-page"
    color: "#0A0F0C"

    PlaceholderPageState { id: pageState }

    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            objectName: "placeholder-title"
            anchors.horizontalCenter: parent.horizontalCenter
            text: pageState.title
            textFormat: Text.PlainText
            color: "#F2F5F3"
            font.family: "BeVietnamPro"
            font.pixelSize: 48
            font.weight: Font.ExtraBold
        }
        Text {
            objectName: "placeholder-subtitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: pageState.subtitle
            textFormat: Text.PlainText
            color: "#9DB0A5"
            font.family: "BeVietnamPro"
            font.pixelSize: 18
        }
    }
}
