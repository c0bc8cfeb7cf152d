import QtQuick
import Korvanta

// Makes its content focusable and activatable for the remote and the keyboard: Enter,
// keypad Enter, Select, Space and game button A (no modifiers) call `onActivate`, as
// does a tap; while focused the content scales to `focusScale` (180 ms, ease-out;
// instantly when animations are off) and, with `showRing`, wears the gold ring.
// `onFocusChange(focused)` reports each change. Content can follow `focused` to draw
// itself differently while focused.
KxTvFocusableItem {
    id: root

    default property alias content: ring.content
    property real ringRadius: 12
    property real focusScale: 1
    property color ringColor: Theme.gold
    property real ringWidth: 4
    property real ringGap: 3
    property bool showRing: true
    property string semanticsLabel: ""

    implicitWidth: ring.implicitWidth
    implicitHeight: ring.implicitHeight
    scale: focused ? focusScale : 1

    Behavior on scale {
        NumberAnimation {
            duration: root.scaleDuration
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
        }
    }

    KxFocusRing {
        id: ring
        anchors.fill: parent
        show: root.focused && root.showRing
        radius: root.ringRadius
        color: root.ringColor
        strokeWidth: root.ringWidth
        gap: root.ringGap
    }

    Accessible.role: root.hasAction ? Accessible.Button : Accessible.Grouping
    Accessible.name: root.semanticsLabel
    Accessible.focusable: root.canFocus
    Accessible.focused: root.focused
    // A control spoken as a radio button or a check box offers Toggle as its first
    // action, the one a reader uses: it does what a click does, as Press does.
    Accessible.onPressAction: root.tryActivate()
    Accessible.onToggleAction: root.tryActivate()
}
