import QtQuick
import Korvanta

// The TV downloads screen while its lists load: three blocks on the left, a short line
// and two tall blocks on the right.
Item {
    objectName: "tv-downloads-skeleton"

    Column {
        id: left
        width: 400
        height: parent.height
        spacing: 18
        KxSkeleton { width: parent.width; height: 48; radius: 12 }
        KxSkeleton { width: parent.width; height: 150; radius: 16 }
        KxSkeleton { width: parent.width; height: 200; radius: 16 }
    }
    Column {
        anchors.left: left.right
        anchors.leftMargin: 40
        anchors.right: parent.right
        spacing: 14
        KxSkeleton { width: 260; height: 22; radius: 8 }
        KxSkeleton { width: parent.width; height: 140; radius: 16 }
        KxSkeleton { width: parent.width; height: 140; radius: 16 }
    }
}
