import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A slider a screen reader can read and set, and the keyboard can reach: it shows
// `current` within from..to, reports the range to the accessibility bus (which reads
// `minimumValue` and `maximumValue`), steps by `stepSize` on the arrows along it and on
// the increase and decrease actions, and reports every value set through it (keys, the
// bus, a drag of its handle) by `picked`. A change of `current` alone is never reported.
Slider {
    id: root

    property real current: 0
    signal picked(real value)

    readonly property real minimumValue: from
    readonly property real maximumValue: to
    readonly property real shownValue: Math.max(from, Math.min(to, current))

    focusPolicy: Qt.TabFocus
    value: shownValue
    onValueChanged: {
        if (Math.abs(value - shownValue) <= 1e-6)
            return
        root.picked(value)
        // It goes on showing the owner's value, which takes the new one when the owner
        // does; a drag or a held key keeps its own until let go.
        if (!pressed)
            value = Qt.binding(() => root.shownValue)
    }
    onPressedChanged: if (!pressed) value = Qt.binding(() => root.shownValue)

    Accessible.role: Accessible.Slider
    Accessible.focusable: true
    Accessible.focused: root.activeFocus
    Accessible.onIncreaseAction: root.increase()
    Accessible.onDecreaseAction: root.decrease()
}
