import QtQuick
import Korvanta

// One cell of the kit's grid and row: builds a card from `component` for `index` (the
// card's root declares `index`, passed when `passIndex`), keeps that index current when
// the view recycles the cell, and keeps the card in `view` while it has focus. With
// `fill` the card takes the cell's size. Unlike a Loader the cell is no focus scope, so
// arrow keys move on from card to card across cells and views. With a `pool` (a
// KxCardPool) the card comes from the pool and goes back to it with the cell.
Item {
    id: cell

    required property int index
    property Component component: null
    property bool passIndex: true
    property bool fill: false
    property Item view: null
    property KxCardPool pool: null
    property Item card: null
    property bool ready: false

    function build() {
        if (card) {
            if (pool) {
                card.anchors.fill = undefined
                card.parent = null  // back to the pool
            } else {
                card.destroy()
            }
            card = null
        }
        if (!component)
            return
        // Made at the cell's size, so that its picture is decoded once, at that width.
        const initial = fill ? { width: cell.width, height: cell.height } : {}
        if (passIndex)
            initial.index = cell.index
        const made = pool ? pool.take(component, cell, initial) : component.createObject(cell, initial)
        if (made && fill)
            made.anchors.fill = cell
        card = made
    }

    // Once, when the cell is complete; again only when what it builds changes.
    Component.onCompleted: {
        ready = true
        build()
    }
    onComponentChanged: if (ready) build()
    onPassIndexChanged: if (ready) build()
    onIndexChanged: if (card && passIndex) card.index = index
    // A view drops a cell by taking it off the scene at once and deleting it later: the
    // card goes back to the pool at once, so that the cells coming in can take it.
    onParentChanged: {
        if (!pool || !ready)
            return
        if (!parent && card) {
            card.anchors.fill = undefined
            card.parent = null
            card = null
        } else if (parent && !card) {
            build()
        }
    }

    Connections {
        target: cell.card
        ignoreUnknownSignals: true
        function onActiveFocusChanged() {
            if (cell.card.activeFocus && cell.view)
                cell.view.positionViewAtIndex(cell.index, ListView.Contain)
        }
    }
}
