import QtQuick
import Korvanta

// A text-only button 40 high: light grey (dimmer and smaller when muted), bright white
// while it has keyboard or remote focus, with the kit's gold ring.
Item {
    id: root

    property string label: ""
    property bool muted: false
    signal activated()

    implicitHeight: 40
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: root.activated()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.activated()
        }
    }

    KxFocusRing {
        anchors.centerIn: parent
        width: text.implicitWidth + 24
        height: parent.height
        show: root.activeFocus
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
                color: root.activeFocus ? "#FFFFFF" : (root.muted ? Theme.textMuted : Theme.textLight)
                text: root.label
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activated()
    }
}
