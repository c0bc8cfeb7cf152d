import QtQuick
import Korvanta

// Focusables for the focus tests: two with actions (one growing with a ring, one
// growing without), a disabled one and one without an action; a row of three below.
Rectangle {
    id: root
    color: Theme.background

    property int activations: 0
    property int disabledActivations: 0

    Row {
        x: 40
        y: 40
        spacing: 40

        KxTvFocusable {
            id: ringed
            objectName: "ringed"
            ringRadius: 12
            focusScale: 1.06
            ringWidth: 4
            ringGap: 3
            semanticsLabel: "Kiếm Lai"
            onActivate: root.activations++
            Rectangle {
                implicitWidth: 160
                implicitHeight: 90
                radius: 12
                color: ringed.focused ? Theme.line : Theme.surfaceHigh
            }
        }
        KxTvFocusable {
            objectName: "plain"
            ringRadius: 12
            focusScale: 1.04
            showRing: false
            onActivate: root.activations++
            Rectangle { implicitWidth: 160; implicitHeight: 90; radius: 12; color: Theme.surfaceHigh }
        }
        KxTvFocusable {
            objectName: "disabled"
            enabled: false
            onActivate: root.disabledActivations++
            Rectangle { implicitWidth: 160; implicitHeight: 90; radius: 12; color: Theme.surface }
        }
        KxTvFocusable {
            objectName: "inert"
            Rectangle { implicitWidth: 160; implicitHeight: 90; radius: 12; color: Theme.surface }
        }
    }

    Row {
        x: 40
        y: 200
        spacing: 40
        Repeater {
            model: 3
            KxTvFocusable {
                required property int index
                objectName: "below-" + index
                ringRadius: 8
                Rectangle { implicitWidth: 100 + 20 * index; implicitHeight: 60; radius: 8; color: Theme.surfaceHigh }
            }
        }
    }
}
