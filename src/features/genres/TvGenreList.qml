import QtQuick
import Korvanta

// The TV category list: "Tất cả" then the categories, the chosen one as a light pill. It
// opens with its initial row (the chosen category's, else the first) as the third row
// shown, and that row takes the focus after the first frame unless a control has it.
ListView {
    id: root
    objectName: "tv-genre-list"

    required property TvGenresViewState genresState
    readonly property var rows: genresState.categoryRows
    // Worked out once, when the list is built (before its rows).
    readonly property int initialRow: genresState.initialRow()

    clip: false
    spacing: 6
    leftMargin: 6
    rightMargin: 6
    topMargin: 6
    bottomMargin: 6
    cacheBuffer: 400
    model: TvCellCountModel { count: root.rows.length }

    // Once the first rows are laid out, so that the list's own positioning comes first.
    function openAtInitialRow() {
        contentY = genresState.initialOffset(initialRow) - topMargin
    }
    Component.onCompleted: Qt.callLater(openAtInitialRow)

    delegate: KxTvFocusable {
        id: row
        required property int index
        readonly property var item: index < root.rows.length ? root.rows[index] : ({})
        readonly property bool selected: (item.alias || "") === root.genresState.category
        objectName: "tv-genre-" + index
        width: root.width - 12
        height: 48
        enabled: true
        ringRadius: 12
        focusScale: 1
        semanticsLabel: item.label || ""
        // A reader hears which category is chosen, as the light pill shows it.
        Accessible.checkable: true
        Accessible.checked: selected
        Accessible.selected: selected
        onActivate: root.genresState.chooseCategory(item.alias || "")
        onFocusedChanged: if (focused) root.positionViewAtIndex(index, ListView.Contain)
        Component.onCompleted: {
            if (index === root.initialRow)
                root.genresState.focusWhenFree(row)
        }

        Rectangle {
            width: row.width
            height: 48
            radius: 12
            color: row.selected ? Theme.cream : "transparent"

            Text {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32 - count.width
                text: row.item.label || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.weight: 600
                color: row.selected ? Theme.background : Theme.cream
                Accessible.ignored: true
            }
            Text {
                id: count
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                visible: text !== ""
                text: row.item.count || ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: row.selected ? Theme.background : Theme.textMuted
                Accessible.ignored: true
            }
        }
    }
}
