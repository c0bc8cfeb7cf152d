import QtQuick
import Korvanta

// The TV shell around a page with one focusable element. Choosing an entry selects it
// at once, as the router would; the page can take focus a moment after it arrives, as
// a page that has loaded its rows does.
Item {
    id: root

    property var destinations: KxNavDestinations.tv
    property int selectedIndex: 1
    property int selections: 0
    // Milliseconds after a choice at which the page takes focus; negative: never.
    property int pageFocusDelay: -1
    readonly property KxTvShellState shellState: shell.shellState

    // Drawn on the 1280-wide design canvas, stretched to the screen, as the app does.
    TvDesignScale {
        anchors.fill: parent
        active: true

        KxTvShell {
            id: shell
            anchors.fill: parent
            destinations: root.destinations
            selectedIndex: root.selectedIndex
            body: page
            onSelect: (index) => {
                root.selections += 1
                root.selectedIndex = index
                if (root.pageFocusDelay >= 0)
                    pageFocus.restart()
            }
        }
    }

    Timer {
        id: pageFocus
        interval: Math.max(1, root.pageFocusDelay)
        onTriggered: pageButton.forceActiveFocus()
    }

    Rectangle {
        id: page
        color: Theme.background

        KxTvFocusable {
            id: pageButton
            objectName: "sample-page-button"
            x: 48
            y: 48
            width: 240
            height: 60
            ringRadius: 14
            ringWidth: 4
            ringGap: 3
            onActivate: {}
            Rectangle { color: Theme.surface; radius: 14 }
        }
    }
}
