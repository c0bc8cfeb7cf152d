import QtQuick
import Korvanta

// The TV sidebar, 118 wide: the logo mark, then one icon entry per destination in a
// column that scrolls to the focused entry, and to the selected one when the selection
// changes (on a short screen the last entries lie below its edge). Entries never take focus by themselves;
// `KxTvSidebarFocus` hands focus to them from pages and from the shell.
Rectangle {
    id: root
    objectName: "kx-tv-sidebar"

    property int selectedIndex: -1
    property var destinations: []

    signal select(int index)

    implicitWidth: 118
    color: Theme.surfaceLow

    Accessible.role: Accessible.Grouping
    Accessible.name: sidebarState.menuLabel

    function revealSelected() {
        const slot = slots.itemAt(root.selectedIndex)
        if (slot)
            entries.reveal(slot)
    }
    onSelectedIndexChanged: revealSelected()

    KxTvSidebarState {
        id: sidebarState
        selectedIndex: root.selectedIndex
        count: root.destinations.length
    }

    Flickable {
        id: entries
        objectName: "kx-tv-sidebar-entries"
        x: 24
        y: 36
        width: Math.max(0, root.width - 24 - 8)
        height: Math.max(0, root.height - 72)
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        // Focused entries grow and wear their ring beyond the column.
        clip: false
        interactive: false

        // An entry that fits with everything above it shows from the top, logo included,
        // so coming back up from a low entry never leaves the logo cut.
        function reveal(item) {
            const top = item.mapToItem(column, 0, 0).y
            if (top + item.height <= height)
                contentY = 0
            else if (top < contentY)
                contentY = top
            else if (top + item.height > contentY + height)
                contentY = Math.min(top + item.height - height, Math.max(0, contentHeight - height))
        }

        Column {
            id: column
            width: entries.width

            KxLogoMark {
                objectName: "kx-tv-sidebar-logo"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 52
                radius: 12
                semanticsLabel: sidebarState.logoLabel
            }
            Item { width: 1; height: 18 }

            Repeater {
                id: slots
                model: root.destinations

                Column {
                    id: slot
                    required property var modelData
                    required property int index
                    width: column.width

                    Item { width: 1; height: 10 }
                    KxTvNavItem {
                        id: entry
                        anchors.horizontalCenter: parent.horizontalCenter
                        destination: slot.modelData
                        index: slot.index
                        selected: slot.index === root.selectedIndex
                        onActivate: root.select(slot.index)
                        onFocusedChanged: if (focused) entries.reveal(slot)
                        Component.onCompleted: {
                            sidebarState.setTarget(slot.index, entry)
                            if (slot.index === root.selectedIndex)
                                Qt.callLater(root.revealSelected)
                        }
                    }
                }
            }
        }
    }
}
