import QtQuick
import Korvanta

// A text-only button 40 high: light grey (dimmer and smaller when muted), bright white
// while it has keyboard or remote focus, with the kit's gold ring. A kit focusable, so
// arrows move on from it like from the card's other buttons.
KxButtonItem {
    id: root

    property string label: ""
    property bool muted: false
    signal activated()

    implicitHeight: 40
    onPressed: root.activated()

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.focusable: root.canFocus
    Accessible.focused: root.focused
    Accessible.onPressAction: root.tryActivate()

    KxFocusRing {
        anchors.centerIn: parent
        width: text.implicitWidth + 24
        height: parent.height
        show: root.focusHighlighted
        radius: 8
        color: Theme.gold
        strokeWidth: 3
        gap: 2
        Item {
            anchors.fill: parent
            KxText {
                id: text
                anchors.centerIn: parent
                style: KxTextStyles.sized(KxTextStyles.body, root.muted ? 13 : 14)
                color: root.focusHighlighted ? "#FFFFFF" : (root.muted ? Theme.textMuted : Theme.textLight)
                text: root.label
            }
        }
    }
}
