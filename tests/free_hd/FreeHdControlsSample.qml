import QtQuick
import Korvanta

// Two taps (with and without an action) and a grid of seven cells in five columns.
Item {
    width: 500
    height: 300
    property int taps: 0

    FreeHdTap {
        objectName: "with-action"
        x: 10; y: 10; width: 120; height: 40
        semanticLabel: "Mở"
        onTap: parent.taps++
        Rectangle { anchors.fill: parent; color: "#333" }
    }
    FreeHdTap {
        objectName: "without-action"
        x: 150; y: 10; width: 120; height: 40
        semanticLabel: "Nhãn riêng"
        KxText { objectName: "own-text"; text: "Chữ bên trong" }
    }
    Item {
        x: 10; y: 80; width: 480; height: 200
        FreeHdEpisodeGrid {
            id: grid
            columns: 5
            Repeater {
                model: 7
                FreeHdEpisodeCell {
                    required property int index
                    objectName: "cell-" + index
                    width: grid.cellWidth
                    name: String(index + 1)
                    spoken: "Tập " + (index + 1)
                    onTap: {}
                }
            }
        }
    }
}
