import QtQuick
import Korvanta

// A gold filled button; hover lightens it.
KxTvFocusable {
    id: root

    property string label: ""
    property real buttonHeight: 44
    property real buttonRadius: 12
    signal pressed()

    actionSignal: "pressed"
    onActivate: pressed()
    implicitHeight: buttonHeight
    ringRadius: buttonRadius
    semanticsLabel: label

    Rectangle {
        implicitWidth: root.width
        implicitHeight: root.buttonHeight
        radius: root.buttonRadius
        color: root.hovered ? Theme.goldLight : Theme.gold
        KxText {
            anchors.centerIn: parent
            text: root.label
            style: KxTextStyles.button
            font.pixelSize: 14
            font.weight: Font.Bold
            color: Theme.inkOnGold
            Accessible.ignored: true
        }
    }
}
