import QtQuick
import Korvanta

// A TV page of rows inside a vertical scroll view: an empty row (first in order), a
// scrolling row of 180-wide cards, a plain row of four 300-wide cards and a scrolling
// row of 240-wide cards; above them, when asked, a button outside the rows that takes
// the focus as it is made.
Flickable {
    id: page
    objectName: "sample-page"

    property int firstCount: 40
    property int secondCount: 4
    property int thirdCount: 12
    property bool regionShown: true
    property bool earlyControl: false

    contentWidth: width
    contentHeight: column.height
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    component Card: KxTvFocusable {
        id: card
        required property int index
        property string rowKey: ""
        objectName: rowKey + "-card-" + index
        semanticsLabel: "Thẻ " + (index + 1)
        ringRadius: 12
        onActivate: {}

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.surface

            KxText {
                anchors.centerIn: parent
                text: card.rowKey + " " + (card.index + 1)
                Accessible.ignored: true
            }
        }
    }

    Column {
        id: column
        width: page.width
        spacing: 24

        KxTvFocusable {
            id: earlyButton
            objectName: "sample-early-button"
            visible: page.earlyControl
            x: 48
            width: 200
            height: 56
            semanticsLabel: "Nút mẫu"
            onActivate: {}
            Component.onCompleted: if (page.earlyControl) forceActiveFocus()
            Rectangle { anchors.fill: parent; radius: 12; color: Theme.surface }
        }

        Loader {
            objectName: "sample-region-slot"
            width: column.width
            height: item ? item.implicitHeight : 0
            active: page.regionShown

            sourceComponent: TvFocusRegion {
                objectName: "sample-region"
                implicitHeight: rows.height

                Column {
                    id: rows
                    width: parent.width
                    spacing: 28

                    TvRow {
                        objectName: "row-empty"
                        width: parent.width
                        height: 120
                        order: 0
                        memoryKey: "empty"
                        itemCount: 0
                        itemExtent: 180
                        delegate: Card { rowKey: "empty"; width: 180; height: 100 }
                    }
                    TvRow {
                        objectName: "row-first"
                        width: parent.width
                        height: 150
                        order: 1
                        memoryKey: "first"
                        itemCount: page.firstCount
                        itemExtent: 180
                        spacing: 22
                        leftInset: 48
                        rightInset: 48
                        topInset: 12
                        bottomInset: 12
                        delegate: Card { rowKey: "first"; width: 180; height: 120 }
                    }
                    TvRow {
                        objectName: "row-second"
                        width: parent.width
                        order: 2
                        memoryKey: "second"
                        scrollable: false
                        itemCount: page.secondCount
                        spacing: 22
                        leftInset: 48
                        delegate: Card { rowKey: "second"; width: 300; height: 90 }
                    }
                    TvRow {
                        objectName: "row-third"
                        width: parent.width
                        height: 200
                        order: 3
                        memoryKey: "third"
                        itemCount: page.thirdCount
                        itemExtent: 240
                        spacing: 22
                        leftInset: 48
                        rightInset: 48
                        topInset: 12
                        bottomInset: 12
                        delegate: Card { rowKey: "third"; width: 240; height: 170 }
                    }
                }
            }
        }
    }
}
