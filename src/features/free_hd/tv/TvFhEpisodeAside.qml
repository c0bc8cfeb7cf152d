import QtQuick
import Korvanta

// The TV watch page's episode list: the block of 50 that holds the current episode,
// newest first, the current one in gold; a row plays its episode.
Rectangle {
    id: root
    objectName: "tv-freehd-aside"

    required property TvFreeHdWatchState watchState

    radius: 16
    color: "#111813"

    Row {
        id: heading
        x: 18
        y: 16
        width: parent.width - 36
        KxText {
            id: headingText
            width: parent.width - label.width
            text: "Danh sách tập"
            style: FreeHdText.tv(Font.ExtraBold, "#F4F2ED", 18)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        KxText {
            id: label
            anchors.baseline: headingText.baseline
            text: root.watchState.asideLabel
            style: FreeHdText.tv(Font.Normal, "#A4AEA7", 14)
        }
    }

    KxFocusGroup {
        x: 12
        anchors.top: heading.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: parent.width - 24

        ListView {
            id: rows
            anchors.fill: parent
            spacing: 8
            topMargin: 4
            bottomMargin: 4
            leftMargin: 4
            clip: true
            model: root.watchState.asideRows
            delegate: KxTvFocusable {
                id: row
                required property var modelData
                required property int index
                objectName: "tv-freehd-aside-row-" + modelData.key
                width: rows.width - 8
                ringRadius: 10
                focusScale: 1
                semanticsLabel: modelData.label
                onActivate: root.watchState.select(modelData.key)
                onFocusedChanged: if (focused) rows.positionViewAtIndex(index, ListView.Contain)
                Rectangle {
                    implicitWidth: row.width
                    implicitHeight: 46
                    radius: 10
                    color: row.modelData.current ? "#E9C04F" : "#1E2A22"
                    KxText {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 28 - note.implicitWidth
                        text: row.modelData.label
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        style: FreeHdText.tv(Font.Bold, row.modelData.current ? "#1A1405" : "#C8D0CA", 16)
                    }
                    KxText {
                        id: note
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.note
                        style: FreeHdText.tv(Font.DemiBold, row.modelData.current ? "#1A1405" : "#A4AEA7", 13)
                    }
                }
            }
        }
    }
}
