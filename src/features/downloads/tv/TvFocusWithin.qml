import QtQuick
import Korvanta

// Its content with the gold ring (4 wide, 3 apart) around it while anything inside has
// focus. It never takes focus itself.
KxFocusWithin {
    id: root

    default property alias content: ring.content
    property real radius: 16

    implicitWidth: ring.implicitWidth
    implicitHeight: ring.implicitHeight

    KxFocusRing {
        id: ring
        anchors.fill: parent
        show: root.focusInside
        radius: root.radius
        strokeWidth: 4
        gap: 3
    }
}
