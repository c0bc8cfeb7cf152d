import QtQuick
import Korvanta

// Pulsing blocks shaped like the desktop title page while the title loads, under a
// working back link.
Flickable {
    id: root

    property bool canPop: false
    signal back()

    readonly property real columnWidth: Math.max(0, Math.min(1200, width - 64))

    objectName: "movie-detail-skeleton"
    contentHeight: column.height + 40
    interactive: false

    Column {
        id: column
        x: (root.width - root.columnWidth) / 2
        width: root.columnWidth
        topPadding: 24
        spacing: 24

        MovieDetailDesktopBackLink {
            canPop: root.canPop
            onBack: root.back()
        }
        Row {
            spacing: 32
            KxSkeleton { width: 220; height: 330; radius: 16 }
            Column {
                readonly property real room: column.width - 252
                spacing: 14
                KxSkeleton { width: parent.room * 0.5; height: 36; radius: 8 }
                KxSkeleton { width: 320; height: 22; radius: 6 }
                KxSkeleton { width: parent.room * 0.9; height: 14; radius: 4 }
                KxSkeleton { width: parent.room * 0.9; height: 14; radius: 4 }
                KxSkeleton { width: parent.room * 0.6; height: 14; radius: 4 }
                KxSkeleton { width: 360; height: 46; radius: 12 }
            }
        }
        KxSkeleton { width: column.width; height: 300; radius: 14 }
    }
}
