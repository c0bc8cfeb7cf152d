import QtQuick
import Korvanta

// A placeholder block for content that is loading: its colour pulses slowly between two
// dark greens (1.1 s each way) and freezes where it stands while animations are turned
// off. Without a width or height the parent decides (anchors, layouts). Silent for
// screen readers.
KxSkeletonItem {
    id: root
    objectName: "kx-skeleton"

    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.color
    }
}
