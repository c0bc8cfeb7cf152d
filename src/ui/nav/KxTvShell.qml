import QtQuick
import Korvanta

// The TV frame: the icon sidebar beside the page. The shell owns the Back key: Back in
// the page moves focus to the sidebar, Back in the sidebar goes Home, and Back on Home
// shows "Bấm Back lần nữa để thoát" — a second Back within 2 s closes the app. Arrow
// keys move focus as everywhere else; the shell adds nothing for them.
FocusScope {
    id: root
    objectName: "kx-tv-shell"

    property int selectedIndex: -1
    property var destinations: []
    property Item body: null
    readonly property KxTvShellState shellState: tvState

    signal select(int index)

    KxTvShellState {
        id: tvState
        view: root
        sidebar: sidebar
        selectedIndex: root.selectedIndex
        destinations: root.destinations
        onSelectRequested: (index) => root.select(index)
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    // Tab stays among the entries; Up and Down too (past the first or last entry they
    // would land in the page); Right leaves for the page.
    FocusScope {
        objectName: "kx-tv-sidebar-scope"
        readonly property int heldArrows: Qt.Vertical
        width: sidebar.width
        height: parent.height

        KxFocusGroup {
            anchors.fill: parent

            KxTvSidebar {
                id: sidebar
                width: implicitWidth
                height: parent.height
                selectedIndex: root.selectedIndex
                destinations: root.destinations
                onSelect: (index) => root.select(index)
            }
        }
    }

    // Keys the page leaves unused come here.
    Item {
        objectName: "kx-tv-page-listener"
        x: sidebar.width
        width: Math.max(0, parent.width - x)
        height: parent.height
        Keys.onPressed: (event) => { event.accepted = tvState.contentKey(event.key, true, event.isAutoRepeat) }

        FocusScope {
            id: page
            objectName: "kx-tv-page"
            // Arrows stay in the page; Left at its edge goes to the sidebar's selected entry.
            readonly property int heldArrows: Qt.Horizontal | Qt.Vertical
            readonly property bool leftEdgeToSidebar: true
            anchors.fill: parent
            onActiveFocusChanged: tvState.setContentFocused(activeFocus)

            KxFocusGroup {
                anchors.fill: parent

                KxBodySlot {
                    anchors.fill: parent
                    content: root.body
                }
            }
        }
    }

    Loader {
        objectName: "kx-tv-exit-hint-slot"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        active: tvState.exitArmed
        sourceComponent: Rectangle {
            objectName: "kx-tv-exit-hint"
            implicitWidth: hintText.implicitWidth + 56
            implicitHeight: hintText.implicitHeight + 28
            radius: height / 2
            color: Theme.surfaceHigh
            border.width: 2
            border.color: Theme.gold
            Accessible.role: Accessible.AlertMessage
            Accessible.name: hintText.text

            KxText {
                id: hintText
                anchors.centerIn: parent
                text: tvState.exitHint
                style: KxTextStyles.sized(KxTextStyles.itemTitle, 18)
                Accessible.ignored: true
            }
        }
    }
}
