import QtQuick
import Korvanta

// Stand-in for the kit's poster skeleton: a 2:3 block, an 8 gap and a caption line at
// 80 % of the width.
Item {
    objectName: "kx-poster-skeleton"
    implicitWidth: 112
    implicitHeight: column.implicitHeight
    Accessible.ignored: true

    Column {
        id: column
        width: parent.width
        spacing: 8
        KxSkeleton {
            width: parent.width
            height: parent.width * 1.5
            radius: 12
        }
        KxSkeleton {
            width: parent.width * 0.8
            height: 12
            radius: 4
        }
    }
}
