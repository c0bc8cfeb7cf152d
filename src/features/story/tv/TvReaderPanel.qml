import QtQuick
import Korvanta

// The TV reader's settings on the right: the rows of TvReaderPanelState, each changed
// with ◀ ▶ (OK steps on), and "Đóng". Its own focus scope; the first row is `firstFocus`.
FocusScope {
    id: root
    objectName: "tv-reader-panel"

    property alias reader: panel.reader
    property Item firstFocus: null
    readonly property TvReaderPanelState panelState: panel

    signal close()

    TvReaderPanelState { id: panel }

    Rectangle {
        anchors.fill: parent
        color: "#141C17"
    }

    Column {
        id: heading
        x: 28
        y: 28
        width: parent.width - 56
        spacing: 6
        KxText {
            text: "Cài đặt đọc"
            style: TvReaderControls.text(24, "#F4F2ED", Font.Bold)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        KxText {
            text: "◀ ▶ đổi giá trị · Back để đóng"
            style: TvReaderControls.text(16, "#A4AEA7")
        }
    }

    Flickable {
        id: rowsView
        x: 20
        anchors.top: heading.bottom
        anchors.topMargin: 10
        anchors.bottom: closeButton.top
        anchors.bottomMargin: 8
        width: parent.width - 40
        contentHeight: rowsColumn.height
        // Room for the focus ring of the first and last row.
        topMargin: 8
        bottomMargin: 8
        clip: true
        interactive: false

        NumberAnimation {
            id: reveal
            target: rowsView
            property: "contentY"
            duration: 120
            easing.type: Easing.OutCubic
        }
        // A focused row is brought to the middle of what is visible.
        function centre(item) {
            const y = item.mapToItem(rowsColumn, 0, 0).y + item.height / 2 - height / 2
            reveal.stop()
            reveal.from = contentY
            reveal.to = Math.max(-topMargin, Math.min(y, contentHeight + bottomMargin - height))
            reveal.start()
        }

        Column {
            id: rowsColumn
            x: 8
            width: parent.width - 16
            spacing: 10
            // By count: a changed value updates its row in place. A new list as the model
            // would make every row again and drop the focus from the one being changed.
            Repeater {
                model: panel.rows.length
                TvReaderValueRow {
                    id: row
                    required property int index
                    readonly property var rowData: panel.rows[index] || ({})
                    width: rowsColumn.width
                    objectName: rowData.key || ""
                    label: rowData.label || ""
                    value: rowData.value !== undefined ? rowData.value : ""
                    dot: !!rowData.dot
                    dotColor: rowData.dot ? rowData.color : "transparent"
                    onChange: (step) => panel.step(rowData.key, step)
                    onFocusedChanged: if (focused) rowsView.centre(row)
                    Component.onCompleted: if (index === 0) root.firstFocus = row
                }
            }
        }
    }

    TvReaderButton {
        id: closeButton
        objectName: "tv-reader-panel-close"
        x: 28
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28
        icon: KxIcons.close
        label: "Đóng"
        semanticLabel: "Đóng cài đặt"
        onTap: root.close()
    }
}
