import QtQuick
import Korvanta

// The spinner with its line in the middle of the desktop player.
Column {
    property string text
    spacing: 12
    KxSpinner {
        anchors.horizontalCenter: parent.horizontalCenter
        size: 36
        color: Theme.gold
        semanticsLabel: parent.text
    }
    Text {
        objectName: "center-status-text"
        anchors.horizontalCenter: parent.horizontalCenter
        text: parent.text
        font.family: "BeVietnamPro"
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.textMuted
        textFormat: Text.PlainText
    }
}
