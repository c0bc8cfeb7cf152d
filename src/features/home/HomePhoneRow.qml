import QtQuick
import Korvanta

// A phone title row ("Xem tất cả" opens `path`), preceded by the 22 of space between
// sections; no space at all while `cards` is empty.
Item {
    id: root

    required property HomeViewState home
    property string title: ""
    property string rowKey: ""
    property var cards: []
    property string path: ""

    visible: cards.length > 0
    implicitHeight: visible ? 22 + row.implicitHeight : 0

    KxMovieRow {
        id: row
        objectName: root.rowKey
        y: 22
        width: root.width
        layout: FormFactor.Phone
        title: root.title
        actionLabel: "Xem tất cả"
        skeletonWidth: 112
        itemCount: root.cards.length
        onAction: root.home.push(root.path)
        delegate: HomePosterCard {
            required property int index
            card: root.cards[index]
            home: root.home
        }
    }
}
