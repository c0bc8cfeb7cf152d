import QtQuick
import Korvanta

// A poster-shaped placeholder: a 2:3 block with corner radius 12, an 8 gap and a caption
// line 12 high at 80 % of the width. As high as its content; the width is the caller's
// (a row gives it, a grid cell fills it).
Item {
    id: root
    objectName: "kx-poster-skeleton"

    implicitWidth: 112
    implicitHeight: column.implicitHeight
    Accessible.ignored: true

    Column {
        id: column
        width: root.width
        spacing: 8

        KxSkeleton {
            width: root.width
            height: root.width * 1.5
            radius: 12
        }
        KxSkeleton {
            width: root.width * 0.8
            height: 12
            radius: 4
        }
    }
}
