import QtQuick
import Korvanta

// The high frame rate of an episode ("60 FPS") in a gold outline; nothing without one.
Rectangle {
    id: root

    property string episodeId: ""
    property string label: ""
    property real fontSize: 10

    objectName: "episode-fps-" + episodeId
    visible: label !== ""
    implicitWidth: visible ? text.implicitWidth + 10 : 0
    implicitHeight: visible ? text.implicitHeight + 4 : 0
    radius: 6
    color: "transparent"
    border.color: Theme.gold
    border.width: 1

    Text {
        id: text
        anchors.centerIn: parent
        text: root.label
        color: Theme.gold
        font.family: Theme.fontFamily
        font.pixelSize: root.fontSize
        font.weight: 700
        wrapMode: Text.NoWrap
        textFormat: Text.PlainText
    }
}
