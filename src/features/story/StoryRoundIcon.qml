import QtQuick
import Korvanta

// A round 44 × 44 target holding a 22 icon, spoken as `semanticLabel`.
StoryTap {
    id: root

    property string icon: ""
    property color color: Theme.cream

    width: 44
    height: 44
    radius: 22

    KxIcon {
        anchors.centerIn: parent
        svg: root.icon
        size: 22
        color: root.color
    }
}
