import QtQuick
import Korvanta

// A choice of the section (a server, a range): gold when selected.
FreeHdTap {
    id: root

    property string label: ""
    property real boxHeight: 34
    property real sideInset: 14
    property real fontSize: 13

    radius: 10
    semanticLabel: label
    implicitHeight: boxHeight
    implicitWidth: text.implicitWidth + 2 * sideInset

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.selected ? "#2A2611" : "transparent"
        border.width: 1
        border.color: root.selected ? "#E9C04F" : "#2A3A2F"
        KxText {
            id: text
            x: root.sideInset
            width: parent.width - 2 * root.sideInset
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            maximumLineCount: 1
            elide: Text.ElideRight
            style: FreeHdText.style(root.fontSize, root.selected ? "#F6DA86" : "#C8D0CA", 0, Font.DemiBold)
        }
    }
}
