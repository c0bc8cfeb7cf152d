import QtQuick
import Korvanta

// Pulsing blocks shaped like the phone title page while the title loads.
Column {
    id: root
    objectName: "movie-detail-skeleton"
    spacing: 12

    KxSkeleton { width: root.width; height: 230 }
    Column {
        x: 16
        width: root.width - 32
        spacing: 12
        KxSkeleton { width: parent.width * 0.7; height: 26; radius: 6 }
        Row {
            spacing: 6
            Repeater {
                model: 3
                KxSkeleton { width: 48; height: 20; radius: 6 }
            }
        }
        KxSkeleton { width: parent.width; height: 14; radius: 4 }
        KxSkeleton { width: parent.width; height: 14; radius: 4 }
        KxSkeleton { width: parent.width * 0.6; height: 14; radius: 4 }
        KxSkeleton { width: parent.width; height: 48; radius: 12 }
        Repeater {
            model: 4
            KxSkeleton { width: parent.width; height: 70; radius: 12 }
        }
    }
}
