import QtQuick
import Korvanta

// One episode of the grid: its raw name, gold when it is the current one; spoken with
// "Tập " before a name of digits.
FreeHdTap {
    id: root

    property string name: ""
    property string spoken: ""
    property bool current: false
    property real boxHeight: 44
    property real fontSize: 14
    property color fill: "#141C17"

    radius: 10
    semanticLabel: spoken
    implicitHeight: boxHeight

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.current ? "#E9C04F" : root.fill
        KxText {
            x: 4
            width: parent.width - 8
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: root.name
            maximumLineCount: 1
            elide: Text.ElideRight
            style: FreeHdText.style(root.fontSize, root.current ? "#1A1405" : "#C8D0CA", 0, Font.Bold)
        }
    }
}
