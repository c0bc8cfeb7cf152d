import QtQuick
import Korvanta

// A gold link in running text, lighter while the pointer is over it or it has keyboard
// focus (the later of the two decides). Inactive it can neither be focused nor pressed.
KxText {
    id: root

    property bool active: true
    property bool lit: false

    signal activated()

    style: AuthText.body.spaced(1.3)
    color: root.lit ? Theme.goldLight : Theme.gold
    activeFocusOnTab: root.active
    onActiveFocusChanged: root.lit = activeFocus
    onActiveChanged: if (!active) focus = false

    Keys.onPressed: (event) => {
        if (root.active && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)) {
            event.accepted = true
            root.activated()
        }
    }

    HoverHandler {
        enabled: root.active
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: root.lit = hovered
    }
    TapHandler {
        enabled: root.active
        onTapped: root.activated()
    }

    Accessible.role: Accessible.Link
    Accessible.name: root.text
    Accessible.focusable: root.active
    Accessible.onPressAction: if (root.active) root.activated()
}
