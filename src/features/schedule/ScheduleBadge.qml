import QtQuick
import Korvanta

// A small status chip: green when the episode is out, grey otherwise.
Rectangle {
    id: root

    property string text: ""
    property bool good: false

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight
    radius: 6
    color: good ? Theme.greenContainer : Theme.surfaceHigh

    Text {
        id: label
        anchors.centerIn: parent
        text: root.text
        textFormat: Text.PlainText
        color: root.good ? Theme.onGreenContainer : Theme.textLight
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Bold
    }
}
