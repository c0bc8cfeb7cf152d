import QtQuick
import Korvanta

// A row of focusable items inside a TvFocusRegion, driven by the arrow keys: Left and
// Right step through the items, Left on the first goes to the sidebar, Up and Down go
// to the nearest item of the row above or below.
//
// `delegate` builds item `index` (its required property); its root must be the focusable
// (KxTvFocusable), which the row focuses and never asks to focus itself. A scrolling row
// gives every item a slot `itemExtent` wide in a horizontal list of height `height`; a
// plain row takes only the room of its items.
FocusScope {
    id: root

    property int itemCount: 0
    property Component delegate: null
    property real itemExtent: 0
    property real spacing: 0
    property real leftInset: 0
    property real topInset: 0
    property real rightInset: 0
    property real bottomInset: 0
    property bool scrollable: true
    // Qt.AlignTop, Qt.AlignVCenter or Qt.AlignBottom.
    property int crossAxisAlignment: Qt.AlignVCenter
    property real order: 0
    property string memoryKey: ""
    property Item revealItem: null
    readonly property KxTvRowState rowState: tvState

    implicitWidth: scrollable ? 0 : plainRow.implicitWidth + leftInset + rightInset
    implicitHeight: scrollable ? 0 : plainRow.implicitHeight + topInset + bottomInset

    KxTvRowState {
        id: tvState
        view: root
        list: root.scrollable ? rowList : null
        itemCount: root.itemCount
        itemExtent: root.itemExtent
        spacing: root.spacing
        order: root.order
        memoryKey: root.memoryKey
        revealItem: root.revealItem
    }

    Keys.onPressed: (event) => { event.accepted = tvState.key(event.key) }

    ListView {
        id: rowList
        visible: root.scrollable
        x: 0
        y: root.topInset
        width: root.width
        height: Math.max(0, root.height - root.topInset - root.bottomInset)
        orientation: ListView.Horizontal
        leftMargin: root.leftInset
        rightMargin: root.rightInset
        spacing: root.spacing
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        // Focused items grow and wear their ring beyond the list's height.
        clip: false
        model: root.scrollable ? tvState.model : null

        delegate: Item {
            id: slot
            required property int index
            property Item built: null
            width: root.itemExtent
            height: ListView.view ? ListView.view.height : 0

            Binding {
                when: slot.built !== null
                target: slot.built
                property: "x"
                value: slot.built ? (slot.width - slot.built.width) / 2 : 0
            }
            Binding {
                when: slot.built !== null
                target: slot.built
                property: "y"
                value: !slot.built ? 0
                       : root.crossAxisAlignment === Qt.AlignTop ? 0
                       : root.crossAxisAlignment === Qt.AlignBottom ? slot.height - slot.built.height
                       : (slot.height - slot.built.height) / 2
            }
            Component.onCompleted: {
                built = root.delegate.createObject(slot, { index: slot.index })
                tvState.attachItem(index, built)
            }
            Component.onDestruction: tvState.detachItem(index, built)
            ListView.onPooled: tvState.detachItem(index, built)
            ListView.onReused: tvState.attachItem(index, built)
        }
    }

    Row {
        id: plainRow
        visible: !root.scrollable
        x: root.leftInset
        y: root.topInset
        spacing: root.spacing

        Repeater {
            model: root.scrollable ? null : tvState.model

            Item {
                id: cell
                required property int index
                property Item built: null
                width: built ? built.width : 0
                height: built ? built.height : 0
                y: root.crossAxisAlignment === Qt.AlignTop ? 0
                   : root.crossAxisAlignment === Qt.AlignBottom ? plainRow.height - height
                   : (plainRow.height - height) / 2

                Component.onCompleted: {
                    built = root.delegate.createObject(cell, { index: cell.index })
                    tvState.attachItem(index, built)
                }
                Component.onDestruction: tvState.detachItem(index, built)
            }
        }
    }
}
