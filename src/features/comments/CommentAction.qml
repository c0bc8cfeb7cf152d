import QtQuick
import Korvanta

// One action under a comment: a 12 px text in an area of at least 32 × 32.
KxTvFocusable {
    id: root

    property string label: ""
    property color color: Theme.textMuted
    property int weight: Font.DemiBold
    // What it is announced as, when not its label.
    property string spoken: ""

    implicitWidth: Math.max(32, text.implicitWidth + 16)
    implicitHeight: 32
    ringRadius: 8
    ringWidth: 2
    semanticsLabel: spoken !== "" ? spoken : label

    Item {
        implicitWidth: Math.max(32, text.implicitWidth + 16)
        implicitHeight: 32
        KxText {
            id: text
            anchors.centerIn: parent
            text: root.label
            style: KxTextStyles.sized(KxTextStyles.body, 12)
            font.weight: root.weight
            color: root.color
        }
    }
}
