import QtQuick
import Korvanta

// An on/off switch: a 44 × 24 track with an 18-pixel knob, gold track and dark knob at
// the right when on, dark track and grey knob at the left when off. It keeps no state of
// its own: a tap (or Space/Enter) emits `changed` with the opposite of `value`, and the
// caller sets `value`. `label` is what it is announced as, a check box that tells
// whether it is on.
Item {
    id: root
    objectName: "dl-switch"

    property bool value: false
    property string label: ""
    signal changed(bool value)

    function toggle() { root.changed(!root.value) }

    implicitWidth: 44
    implicitHeight: 24
    activeFocusOnTab: true

    Rectangle {
        id: track
        objectName: "dl-switch-track"
        anchors.fill: parent
        radius: height / 2
        color: root.value ? Theme.gold : Theme.line
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.focusColor
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            id: knob
            objectName: "dl-switch-knob"
            width: 18
            height: 18
            radius: 9
            y: (parent.height - height) / 2
            x: root.value ? parent.width - width - 3 : 3
            color: root.value ? Theme.inkOnGold : Theme.textMuted
            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
    }

    KxRevealOnFocus { target: root }
    TapHandler { onTapped: root.toggle() }
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            root.toggle()
            event.accepted = true
        }
    }

    Accessible.role: Accessible.CheckBox
    Accessible.name: root.label
    Accessible.checkable: true
    Accessible.checked: root.value
    Accessible.focusable: true
    Accessible.onPressAction: root.toggle()
    Accessible.onToggleAction: root.toggle()
}
