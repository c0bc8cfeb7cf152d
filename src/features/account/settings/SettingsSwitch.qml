import QtQuick
import Korvanta

// A 44 × 24 switch: a gold track with a dark knob at the right when on, a dark track with
// a grey knob at the left when off. It is enabled exactly when the row gives it a change
// action; a tap then asks for the opposite value.
Item {
    id: root
    objectName: "settings-switch"

    property bool checked: false
    property bool interactive: true

    signal toggled(bool value)

    implicitWidth: 44
    implicitHeight: 24
    // The row is the check box a reader meets; the switch only draws its state.
    Accessible.ignored: true

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? Theme.gold : Theme.surfaceHigh
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            id: knob
            objectName: "settings-switch-knob"
            width: 18
            height: 18
            radius: 9
            anchors.verticalCenter: parent.verticalCenter
            x: root.checked ? parent.width - width - 3 : 3
            color: root.checked ? Theme.inkOnGold : (root.interactive ? Theme.textLight : Theme.textMuted)
            opacity: !root.checked && !root.interactive ? 0.6 : 1
            Behavior on x { NumberAnimation { duration: 120 } }
            Behavior on color { ColorAnimation { duration: 120 } }
        }
    }
    TapHandler {
        enabled: root.interactive
        onTapped: root.toggled(!root.checked)
    }
}
