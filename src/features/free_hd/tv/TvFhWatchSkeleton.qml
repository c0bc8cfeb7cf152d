import QtQuick
import Korvanta

// The TV watch page while the title loads: a title line, the player frame and the
// episode list.
Item {
    objectName: "tv-freehd-watch-skeleton"

    KxSkeleton { x: 40; y: 36; width: 420; height: 34; radius: 8 }
    KxSkeleton {
        x: 40
        y: 88
        width: Math.min(760, parent.width - 80 - 332)
        height: width * 9 / 16
        radius: 16
    }
    KxSkeleton {
        x: parent.width - 40 - 300
        y: 36
        width: 300
        height: parent.height - 72
        radius: 16
    }
}
