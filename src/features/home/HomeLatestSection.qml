import QtQuick
import Korvanta

// "Mới cập nhật" on desktop: the country tabs in the header, then every card of the
// selected tab in a grid, or a note when the tab has none.
Item {
    id: root
    objectName: "row-latest"

    required property HomeViewState home

    readonly property var cards: home.filteredLatestCards

    implicitHeight: header.height + 14 + (cards.length > 0 ? grid.height : none.height + 48)

    KxSectionHeader {
        id: header
        width: root.width
        title: "Mới cập nhật"
        layout: FormFactor.Desktop
        trailing: Component {
            Row {
                spacing: 6
                Repeater {
                    model: root.home.countryTabs
                    delegate: KxFilterChip {
                        required property var modelData
                        required property int index
                        objectName: modelData.key
                        label: modelData.label
                        layout: FormFactor.Desktop
                        selected: root.home.countryTab === index
                        onTap: root.home.countryTab = index
                    }
                }
            }
        }
    }
    KxText {
        id: none
        objectName: "home-latest-none"
        visible: root.cards.length === 0
        y: header.height + 14 + 24
        width: root.width
        text: "Chưa có phim trong mục này"
        style: KxTextStyles.body
        color: Theme.textMuted
    }
    KxMovieGrid {
        id: grid
        visible: root.cards.length > 0
        y: header.height + 14
        width: root.width
        itemCount: root.cards.length
        shrinkWrap: true
        interactive: false
        gap: 16
        rowSpacing: 20
        minItemWidth: 150
        extraHeight: KxPosterSize.textHeightFor(KxPosterSize.Desktop, true)
        delegate: HomePosterCard {
            required property int index
            card: root.cards[index]
            home: root.home
            size: KxPosterSize.Desktop
        }
    }
}
