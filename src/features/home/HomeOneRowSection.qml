import QtQuick
import Korvanta

// A desktop section of one grid row: the header with "Xem tất cả", 14 below it as many
// posters as fit in one row. 28 above it; no space while `cards` is empty. The posters
// are built once the section comes near view.
Item {
    id: root

    required property HomeViewState home
    property string title: ""
    property string rowKey: ""
    property var cards: []
    property string path: ""

    readonly property int columns: KxGridLayout.columnsFor(16, width, 150)

    objectName: rowKey
    visible: cards.length > 0
    implicitHeight: visible ? 28 + header.height + 14 + grid.height : 0

    KxNearViewGate {
        id: gate
        anchors.fill: parent
    }
    KxSectionHeader {
        id: header
        y: 28
        width: root.width
        title: root.title
        layout: FormFactor.Desktop
        actionLabel: "Xem tất cả"
        onAction: root.home.push(root.path)
    }
    HomePosterRow {
        id: grid
        y: header.y + header.height + 14
        width: root.width
        home: root.home
        cards: root.cards
        columns: root.columns
        cardsShown: gate.reached
    }
}
