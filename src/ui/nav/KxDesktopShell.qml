import QtQuick
import Korvanta

// The desktop frame: the navigation sidebar beside the page, each in its own focus
// group, so Tab and the arrow keys move within the sidebar or within the page. F6 and
// Shift+F6 move between the two groups, and Escape goes from the sidebar to the page.
// Ctrl+K or Command+K moves focus to the sidebar's search field. These keys act while
// nothing lies above the shell.
Rectangle {
    id: root
    objectName: "kx-desktop-shell"

    property int selectedIndex: -1
    property var destinations: []
    property Item body: null
    property Component vipCard: null
    readonly property Item searchField: sidebar.searchField

    signal select(int index)
    signal search(string text)

    color: Theme.background

    KxDesktopSearchShortcut {
        shell: root
        field: sidebar.searchField
    }

    KxDesktopPaneKeys {
        shell: root
        sidebar: sidebarGroup
        page: bodyGroup
        sidebarEntry: sidebar.selectedEntry
    }

    FocusScope {
        id: sidebarGroup
        objectName: "kx-desktop-sidebar-group"
        // The arrows stay in the sidebar; F6 and Escape move between it and the page.
        readonly property int heldArrows: Qt.Horizontal | Qt.Vertical
        width: sidebar.implicitWidth
        height: parent.height

        KxFocusGroup {
            anchors.fill: parent

            KxDesktopSidebar {
                id: sidebar
                anchors.fill: parent
                selectedIndex: root.selectedIndex
                destinations: root.destinations
                vipCard: root.vipCard
                onSelect: (index) => root.select(index)
                onSearch: (text) => root.search(text)
            }
        }
    }

    FocusScope {
        id: bodyGroup
        objectName: "kx-desktop-body-group"
        readonly property int heldArrows: Qt.Horizontal | Qt.Vertical
        x: sidebarGroup.width
        width: Math.max(0, parent.width - x)
        height: parent.height

        KxFocusGroup {
            anchors.fill: parent

            KxBodySlot {
                objectName: "kx-desktop-body"
                anchors.fill: parent
                content: root.body
            }
        }
    }
}
