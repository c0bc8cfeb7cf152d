import QtQuick
import Korvanta

// Stand-in for the kit's skeleton block, used only while the real one is not in the
// module: a still block in the first pulse colour.
Rectangle {
    objectName: "kx-skeleton"
    color: Theme.surface
    Accessible.ignored: true
}
