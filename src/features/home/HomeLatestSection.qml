import QtQuick
import Korvanta

// "Mới cập nhật" on desktop: the country tabs in the header, then every card of the
// selected tab in a grid, or a note when the tab has none. Each row builds its posters
// once it comes near view, so a long tab costs nothing below the fold.
Item {
    id: root
    objectName: "row-latest"

    required property HomeViewState home

    readonly property var cards: home.filteredLatestCards
    readonly property int columns: KxGridLayout.columnsFor(16, width, 150)

    implicitHeight: header.height + 14 + (cards.length > 0 ? rows.height : none.height + 48)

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
    Column {
        id: rows
        objectName: "home-latest-rows"
        visible: root.cards.length > 0
        y: header.height + 14
        width: root.width
        spacing: 20

        Repeater {
            model: root.cards.length > 0 && root.columns > 0 ? Math.ceil(root.cards.length / root.columns) : 0
            delegate: Item {
                id: row
                required property int index
                readonly property int first: index * root.columns
                width: rows.width
                height: rowGrid.height

                KxNearViewGate {
                    id: rowGate
                    anchors.fill: parent
                }
                HomePosterRow {
                    id: rowGrid
                    width: parent.width
                    home: root.home
                    cards: root.cards
                    first: row.first
                    columns: root.columns
                    cardsShown: rowGate.reached
                }
            }
        }
    }
}
