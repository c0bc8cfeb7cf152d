import QtQuick
import Korvanta

// The verdict chip: the level's bars and the headline on the level's badge colour.
Rectangle {
    id: root

    property int level: 0
    property string headline: ""
    property real iconSize: 18
    property real fontSize: 14

    NetLevelLook { id: look; level: root.level }

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    radius: height / 2
    color: Qt.rgba(look.fill.r, look.fill.g, look.fill.b, 1)
    Accessible.role: Accessible.StaticText
    Accessible.name: headline

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        NetBarsIcon { level: root.level; size: root.iconSize; anchors.verticalCenter: parent.verticalCenter }
        KxText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.headline
            color: look.textColor
            font.weight: 700
            font.pixelSize: root.fontSize
        }
    }
}
