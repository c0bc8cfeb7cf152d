import QtQuick
import Korvanta

// A page as the shell's navigator holds it: a scrolling column that reaches the bottom,
// with a row of cards scrolling sideways inside it, a short list that stops above the
// bottom, and a Loader that brings a second scrolling page later.
Item {
    id: root
    width: 480
    height: 600

    property real padding: 0
    property bool secondPage: false

    KxPageEndPadding {
        objectName: "padding"
        page: root
        padding: root.padding
    }

    Flickable {
        objectName: "main-scroll"
        width: parent.width
        height: parent.height
        contentHeight: column.height
        bottomMargin: 8
        visible: !root.secondPage

        Column {
            id: column
            width: parent.width
            Rectangle { width: parent.width; height: 900; color: "#223027" }
            ListView {
                objectName: "card-row"
                width: parent.width
                height: 100
                orientation: ListView.Horizontal
                model: 10
                delegate: Rectangle { width: 120; height: 100; color: "#E9C04F" }
            }
            Rectangle { objectName: "last-control"; width: parent.width; height: 44; color: "#F4F2ED" }
        }
    }

    ListView {
        objectName: "short-list"
        width: 200
        height: 200
        model: 3
        delegate: Rectangle { width: 200; height: 40 }
    }

    Loader {
        anchors.fill: parent
        active: root.secondPage
        sourceComponent: ListView {
            objectName: "second-list"
            model: 40
            delegate: Rectangle { width: 480; height: 40 }
        }
    }
}
