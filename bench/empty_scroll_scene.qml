import QtQuick

// The floor of the scrolling benchmarks: a window of the app's background colour with
// nothing in it, scrolled as the grid is. Each frame is only the window's clearing, one
// full-window fill and its presentation, so its times are what the renderer costs before
// any card is drawn. Run as `card_grid_bench bench/empty_scroll_scene.qml`.
Rectangle {
    color: "#0A0F0C"
    property string imageBase: ""

    Item {
        objectName: "grid"
        anchors.fill: parent
        property Item view: flick

        Flickable {
            id: flick
            anchors.fill: parent
            contentHeight: 100000
        }
    }
}
