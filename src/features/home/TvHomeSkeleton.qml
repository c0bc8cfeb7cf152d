import QtQuick
import Korvanta

// The TV home's first load: pulsing blocks where the hero and the first row will be;
// it does not scroll.
Item {
    id: root
    objectName: "tv-home-skeleton"

    Column {
        x: 48
        y: 32
        width: parent.width - 96
        spacing: 40

        Item {
            width: parent.width
            height: 292
            Column {
                width: parent.width - 520 - 40
                spacing: 16
                KxSkeleton { width: 140; height: 28; radius: 8 }
                KxSkeleton { width: Math.min(parent.width, 420); height: 44; radius: 8 }
                KxSkeleton { width: Math.min(parent.width, 480); height: 18; radius: 6 }
                KxSkeleton { width: Math.min(parent.width, 360); height: 18; radius: 6 }
                Item { width: 1; height: 8 }
                KxSkeleton { width: 180; height: 56; radius: 14 }
            }
            KxSkeleton {
                anchors.right: parent.right
                width: 520
                height: 292
                radius: 18
            }
        }
        Column {
            spacing: 14
            KxSkeleton { width: 200; height: 26; radius: 8 }
            Row {
                spacing: 22
                Repeater {
                    model: 4
                    KxSkeleton { width: 260; height: 146; radius: 14 }
                }
            }
        }
    }
}
