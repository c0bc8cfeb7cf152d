import QtQuick
import Korvanta

// An icon of the set (or any SVG text in the same form) drawn in a `size` square in one
// colour. Without `color` it takes the ambient icon or text colour, else the light text
// colour. With a `semanticsLabel` it is announced as one image; without, it is silent.
KxIconPainter {
    property real size: 24
    property string semanticsLabel: ""

    implicitWidth: size
    implicitHeight: size

    Accessible.role: Accessible.Graphic
    Accessible.name: semanticsLabel
    Accessible.ignored: semanticsLabel === ""
}
