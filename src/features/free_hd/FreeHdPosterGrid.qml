import QtQuick
import Korvanta

// The catalogue's posters in a fixed number of columns; each cell is a 2:3 poster and
// two text lines high.
Grid {
    id: root
    objectName: "freehd-grid"

    // A new page gives the cards already built their new titles.
    required property FreeHdCardModel cards
    property bool desktop: false
    readonly property real cellWidth: FreeHdMetrics.cellWidth(width, columns, columnSpacing)

    signal open(string slug)

    columnSpacing: desktop ? 16 : 12
    rowSpacing: desktop ? 20 : 16

    Repeater {
        model: root.cards
        FreeHdPosterCard {
            desktop: root.desktop
            width: root.cellWidth
            height: root.cellWidth * 1.5 + 66.4
            onTap: root.open(card.slug)
        }
    }
}
