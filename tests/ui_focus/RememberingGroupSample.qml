import QtQuick
import Korvanta

// A sidebar of three entries beside a group of four rows that remembers its focus, as
// the TV account hub sits beside the menu: the rows lie level with the entries.
FocusScope {
    id: root
    width: 800
    height: 400
    focus: true
    readonly property int heldArrows: Qt.Horizontal | Qt.Vertical

    component Cell: KxTvFocusable {
        property string name
        objectName: name
        semanticsLabel: name
        width: 160
        height: 60
        onActivate: {}
        Rectangle { anchors.fill: parent; color: Theme.surfaceHigh }
    }

    Column {
        x: 20
        y: 20
        spacing: 30
        Cell { name: "entry-0" }
        Cell { name: "entry-1" }
        Cell { name: "entry-2" }
    }

    KxFocusGroup {
        objectName: "group"
        x: 300
        y: 20
        width: 400
        height: 360
        remembersFocus: true

        Column {
            spacing: 30
            Cell { name: "row-0" }
            Cell { name: "row-1" }
            Cell { name: "row-2" }
            Cell { name: "row-3" }
        }
    }
}
