import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta

// The desktop navigation sidebar, 220 wide: the logo with its wordmark, the search field
// (Ctrl+K), the destinations in a scrolling column (with a bar while they overflow), and
// the VIP card at the bottom.
// Submitting the field searches for its text as typed; the field keeps the text.
Rectangle {
    id: root
    objectName: "kx-desktop-sidebar"

    property int selectedIndex: -1
    property var destinations: []
    property Component vipCard: null
    readonly property alias searchField: field
    // The selected entry's item; null when no entry is selected.
    readonly property Item selectedEntry: entryRepeater.count > root.selectedIndex && root.selectedIndex >= 0
                                          ? entryRepeater.itemAt(root.selectedIndex) : null

    signal select(int index)
    signal search(string text)

    implicitWidth: 220
    color: Theme.surfaceLow

    Accessible.role: Accessible.Grouping
    Accessible.name: sidebarState.menuLabel

    KxDesktopSidebarState { id: sidebarState }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 24
        anchors.bottomMargin: 24
        spacing: 0

        KxLogo {
            objectName: "kx-desktop-sidebar-logo"
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.bottomMargin: 16
            Layout.alignment: Qt.AlignLeft
            Layout.maximumWidth: parent.width - 20
            fontSize: 22
        }
        Item { Layout.preferredHeight: 6 }

        KxTextField {
            id: field
            objectName: "kx-sidebar-search"
            Layout.fillWidth: true
            hint: sidebarState.searchHint
            semanticsLabel: sidebarState.searchLabel
            textInputAction: Qt.EnterKeySearch
            minHeight: 40
            radius: 10
            showClear: false
            onSubmitted: (text) => root.search(text)
        }
        Item { Layout.preferredHeight: 16 }

        Flickable {
            id: entries
            objectName: "kx-desktop-sidebar-entries"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: entryColumn.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            // Entries below the fold are announced by a bar that always shows while they
            // do not all fit; it stands in the sidebar's right padding.
            ScrollBar.vertical: ScrollBar {
                objectName: "kx-desktop-sidebar-scrollbar"
                parent: root
                x: root.width - width - 5
                y: entries.parent.y + entries.y
                height: entries.height
                padding: 0
                visible: entries.contentHeight > entries.height
                policy: ScrollBar.AlwaysOn
                contentItem: Rectangle {
                    objectName: "kx-desktop-sidebar-scrollbar-thumb"
                    implicitWidth: Theme.scrollBarTheme.thickness
                    radius: Theme.scrollBarTheme.radius
                    color: Theme.scrollThumbColor(parent.hovered || parent.pressed)
                }
                background: Item {}
            }

            // Brings a focused entry into view.
            function reveal(item) {
                const top = item.mapToItem(entryColumn, 0, 0).y
                if (top < contentY)
                    contentY = top
                else if (top + item.height > contentY + height)
                    contentY = Math.min(top + item.height - height, Math.max(0, contentHeight - height))
            }

            Column {
                id: entryColumn
                width: entries.width
                spacing: 6

                Repeater {
                    id: entryRepeater
                    model: root.destinations

                    KxSidebarItem {
                        required property var modelData
                        required property int index
                        width: entryColumn.width
                        destination: modelData
                        selected: index === root.selectedIndex
                        onActivate: root.select(index)
                        onFocusedChanged: if (focused) entries.reveal(this)
                    }
                }
            }
        }

        Item { Layout.preferredHeight: 6 }
        Loader {
            objectName: "kx-desktop-sidebar-vip"
            Layout.fillWidth: true
            Layout.preferredHeight: item ? item.implicitHeight : 0
            active: root.vipCard !== null
            sourceComponent: root.vipCard
        }
    }
}
