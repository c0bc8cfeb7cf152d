import QtQuick
import Korvanta

// The heading of one group of episodes: a gold bar (3 wide, 1.1 × fontSize high) and,
// 8 after it, the label on one line cut with an ellipsis. Marked as a heading.
Item {
    id: root

    property string label: ""
    property real fontSize: 16


    implicitWidth: 3 + 8 + labelText.implicitWidth
    implicitHeight: Math.max(bar.height, labelText.implicitHeight)

    Rectangle {
        id: bar
        objectName: "kx-session-bar"
        anchors.verticalCenter: parent.verticalCenter
        width: 3
        height: 1.1 * root.fontSize
        radius: 2
        color: Theme.gold
    }
    KxText {
        id: labelText
        objectName: "kx-session-label"
        x: 11
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - x)
        text: root.label
        style: KxTextStyles.sized(KxTextStyles.sectionTitle.spaced(1.3), root.fontSize)
        maximumLineCount: 1
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    Accessible.role: Accessible.Heading
    Accessible.name: root.label
}
