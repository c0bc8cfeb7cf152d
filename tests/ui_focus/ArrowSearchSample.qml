import QtQuick
import Korvanta

// A TV-like page for the arrow search: a header over a list that sits in a loader (a
// scope of its own) and builds only the rows it shows, a wide button over a flow of
// chips, a short horizontal list, and two day columns that keep Up and Down.
FocusScope {
    id: root
    objectName: "page"
    width: 1000
    height: 520
    focus: true
    readonly property int heldArrows: Qt.Horizontal | Qt.Vertical

    component Cell: KxTvFocusable {
        property string name
        objectName: name
        semanticsLabel: name
        onActivate: {}
        Rectangle { anchors.fill: parent; color: Theme.surfaceHigh }
    }

    Row {
        x: 20
        y: 10
        spacing: 20
        Cell { name: "back"; width: 60; height: 40 }
        Cell { name: "clear"; width: 120; height: 40 }
    }

    Loader {
        x: 20
        y: 70
        width: 300
        height: 300
        sourceComponent: ListView {
            objectName: "list"
            clip: true
            cacheBuffer: 0
            spacing: 10
            model: 30
            // A day heading every ten lines, as the history has.
            delegate: Item {
                required property int index
                width: 300
                height: index % 10 === 0 ? 30 : 60
                Text { visible: index % 10 === 0; text: "Ngày " + index; color: Theme.cream }
                Cell {
                    visible: index % 10 !== 0
                    name: "line-" + index
                    width: 140
                    height: 60
                }
            }
        }
    }

    Cell { name: "wide"; x: 360; y: 70; width: 300; height: 50 }
    Flow {
        x: 360
        y: 150
        width: 300
        spacing: 10
        Repeater {
            model: ["Lan", "Minh", "Hải", "Thu"]
            Cell { required property string modelData; name: "chip-" + modelData; width: 60; height: 36 }
        }
    }

    ListView {
        objectName: "short-row"
        x: 700
        y: 430
        width: 300
        height: 50
        orientation: ListView.Horizontal
        spacing: 10
        model: 3
        delegate: Cell { required property int index; name: "row-" + index; width: 80; height: 50 }
    }

    Row {
        x: 700
        y: 70
        spacing: 20
        Repeater {
            model: [2, 4]
            ListView {
                id: day
                required property int modelData
                required property int index
                readonly property int heldArrows: Qt.Vertical
                width: 120
                height: 340
                spacing: 10
                model: modelData
                delegate: Cell {
                    required property int index
                    name: "day-" + day.index + "-" + index
                    width: 120
                    height: 60
                }
            }
        }
    }
}
