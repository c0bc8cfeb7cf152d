import QtQuick
import Korvanta

// The phone frame: the page on the page background, with the bottom navigation bar at
// the bottom on the four tab pages and on title pages. Without the bar the page reaches
// the bottom edge.
Rectangle {
    id: root
    objectName: "kx-phone-shell"

    property int selectedIndex: -1
    property var destinations: []
    property Item body: null
    property bool showBottomBar: false
    property real safeAreaBottom: 0

    // Where what floats over the page goes (the mini player): after the page and before
    // the bottom bar in the item tree, so that a screen reader meets it where Tab does;
    // drawn over both. It fills the shell.
    readonly property Item floatingLayer: floating

    signal select(int index)

    color: Theme.background

    KxBodySlot {
        objectName: "kx-phone-body"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bar.active ? bar.top : parent.bottom
        content: root.body
    }

    Item {
        id: floating
        objectName: "kx-phone-floating"
        anchors.fill: parent
        z: 1
    }

    Loader {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: root.showBottomBar
        sourceComponent: KxBottomNavBar {
            selectedIndex: root.selectedIndex
            destinations: root.destinations
            safeAreaBottom: root.safeAreaBottom
            onSelect: (index) => root.select(index)
        }
    }
}
