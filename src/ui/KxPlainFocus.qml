import QtQuick
import Korvanta

// What a drawn control (a box with a tap area, not one of the kit's controls) needs once
// the keys reach it: the gold ring while the keys hold its focus, and a scroll into view.
// The control itself takes the focus and acts on its keys:
//
//   Rectangle {
//       id: box
//       activeFocusOnTab: true
//       Keys.onReturnPressed: box.picked()   // and Enter, Space
//       KxPlainFocus { target: box; radius: 12 }
//   }
Item {
    id: root

    required property Item target
    property real radius: 12
    // Inside the control's edge, for a control that clips its content.
    property bool inside: false

    anchors.fill: target
    z: 1000

    KxRevealOnFocus { target: root.target }
    KxFocusRing {
        id: ring
        anchors.fill: parent
        anchors.margins: root.inside ? ring.gap + ring.strokeWidth : 0
        show: root.target.activeFocus && KxInputMode.keyboard
        radius: root.inside ? Math.max(0, root.radius - ring.gap - ring.strokeWidth) : root.radius
    }
}
