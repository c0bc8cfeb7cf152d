import QtQuick
import Korvanta

// One row of desktop home posters: the cards from `first` on, as many as `columns`, in a
// grid that does not scroll by itself (columns 16 apart, at least 150 wide, 2:3 posters
// with the desktop text). Built only while `cardsShown`.
KxMovieGrid {
    id: row

    required property HomeViewState home
    property var cards: []
    property int first: 0

    itemCount: Math.max(0, Math.min(cards.length - first, columns))
    shrinkWrap: true
    interactive: false
    gap: 16
    rowSpacing: 20
    minItemWidth: 150
    extraHeight: KxPosterSize.textHeightFor(KxPosterSize.Desktop, true)
    delegate: HomePosterCard {
        required property int index
        card: row.cards[row.first + index]
        home: row.home
        size: KxPosterSize.Desktop
    }
}
