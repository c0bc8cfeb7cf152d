import QtQuick
import Korvanta

// One SVG path on a 24 × 24 grid, `size` square, in `color`: filled, or stroked 2 wide
// with round ends. Silent for screen readers.
KxIconPainter {
    id: root

    property string path: ""
    property real size: 24
    property color iconColor: "#F4F2ED"
    property bool filled: false

    implicitWidth: size
    implicitHeight: size
    svg: TvFhIconText.svg(path, iconColor, filled)
    color: iconColor

    Accessible.ignored: true
}
