import QtQuick
import Korvanta

// The recent searches: a hint while there are none, else a header with "Xóa tất cả"
// and one row per entry, newest first; a row picks its entry, its close button drops it.
Column {
    id: root
    objectName: "search-recent-section"

    required property SearchViewState searchState

    spacing: 4

    KxText {
        objectName: "search-recent-hint"
        visible: root.searchState.recentRows.length === 0
        width: root.width
        style: KxTextStyles.itemMeta
        text: "Nhập ít nhất 2 ký tự để tìm phim hoặc truyện"
        wrapMode: Text.Wrap
    }

    Item {
        objectName: "search-recent-header"
        visible: root.searchState.recentRows.length > 0
        width: root.width
        height: 36

        KxText {
            anchors.verticalCenter: parent.verticalCenter
            style: KxTextStyles.sectionTitle
            text: "Tìm gần đây"
        }
        KxTextButton {
            objectName: "search-recent-clear"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            label: "Xóa tất cả"
            onPressed: root.searchState.clearRecent()
        }
    }

    Repeater {
        model: root.searchState.recentRows
        KxTvFocusable {
            id: row
            required property var modelData
            required property int index
            objectName: "search-recent-row-" + index
            width: root.width
            height: 48
            ringRadius: 10
            ringWidth: 2
            ringGap: 0
            semanticsLabel: modelData.entry
            onActivate: root.searchState.pickRecent(modelData.entry)

            Item {
                KxIcon {
                    id: historyIcon
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    svg: KxIcons.history
                    size: 20
                    color: Theme.textMuted
                }
                KxText {
                    objectName: "search-recent-entry"
                    x: historyIcon.x + historyIcon.width + 12
                    width: removeButton.x - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    style: KxTextStyles.body
                    text: row.modelData.entry
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                KxIconButton {
                    id: removeButton
                    objectName: "search-recent-remove"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    size: 40
                    iconSize: 18
                    icon: KxIcons.close
                    color: Theme.textMuted
                    label: row.modelData.tooltip
                    onPressed: root.searchState.removeRecent(row.modelData.entry)
                }
            }
        }
    }
}
