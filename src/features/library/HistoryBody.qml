import QtQuick
import Korvanta

// The history below the header: loading list, error, empty state or the day list in a
// pull-to-refresh, ending with the next page's spinner or its retry.
Item {
    id: root
    objectName: "history-body"

    required property HistoryScreenState historyState
    property bool desktop: false

    readonly property string view: historyState.bodyView
    readonly property int layout: desktop ? FormFactor.Desktop : FormFactor.Phone

    KxLoadingState {
        objectName: "history-loading"
        visible: root.view === "loading"
        anchors.fill: parent
        variant: KxLoadingVariant.List
        layout: root.layout
        label: "Đang tải"
    }
    LibraryErrorView {
        visible: root.view === "error"
        anchors.fill: parent
        layout: root.layout
        texts: root.historyState.errorTexts
        onRetry: root.historyState.retry()
    }
    KxEmptyState {
        objectName: "history-empty"
        visible: root.view === "empty"
        anchors.fill: parent
        layout: root.layout
        title: "Chưa có lịch sử xem"
        message: "Những tập bạn đã xem sẽ hiện ở đây để xem tiếp."
        icon: KxIcons.history
        actionLabel: "Khám phá phim"
        onAction: root.historyState.explore()
    }

    Flickable {
        id: scroll
        objectName: "history-scroll"
        visible: root.view === "list"
        anchors.fill: parent
        contentWidth: width
        // One more than the height: the pull works on a short list too.
        contentHeight: Math.max(height + 1, list.height + 24)
        clip: true

        function check() {
            if (visible)
                root.historyState.scrolled(contentY - originY, Math.max(0, contentHeight - height))
        }
        // Later: a page appended at once must not change the list inside a binding.
        onContentYChanged: Qt.callLater(check)
        onContentHeightChanged: Qt.callLater(check)
        onHeightChanged: Qt.callLater(check)
        onVisibleChanged: Qt.callLater(check)

        Column {
            id: list
            objectName: "history-lines"
            x: root.desktop ? 0 : 16
            width: scroll.width - 2 * x

            Repeater {
                model: root.historyState.lines
                Loader {
                    required property var modelData
                    readonly property var line: modelData
                    width: list.width
                    height: item ? item.implicitHeight : 0
                    sourceComponent: modelData.kind === "header" ? header : row
                }
            }
            Item {
                objectName: "history-end"
                visible: root.historyState.endLine !== "none"
                width: list.width
                height: 56
                KxSpinner {
                    objectName: "history-more-spinner"
                    visible: root.historyState.endLine === "spinner"
                    anchors.centerIn: parent
                    size: 24
                    semanticsLabel: "Đang tải"
                }
                KxTextButton {
                    objectName: "history-more-retry"
                    visible: root.historyState.endLine === "retry"
                    anchors.centerIn: parent
                    label: "Không tải thêm được. Thử lại"
                    onPressed: root.historyState.loadMore()
                }
            }
        }
    }
    KxPullToRefresh {
        anchors.fill: scroll
        flickable: scroll
        busy: root.historyState.refreshing
        onRefresh: root.historyState.refresh()
    }

    Component {
        id: header
        Item {
            objectName: "history-day"
            // The Loader's line.
            readonly property var line: parent ? parent.line : ({})
            implicitHeight: (line.first ? 8 : 24) + label.implicitHeight + 10
            KxText {
                id: label
                objectName: "history-day-label"
                y: line.first ? 8 : 24
                style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
                font.weight: Font.Bold
                font.letterSpacing: 1
                color: Theme.textMuted
                text: line.label
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
    }
    Component {
        id: row
        Item {
            readonly property var line: parent ? parent.line : ({})
            implicitHeight: historyRow.implicitHeight + 8
            HistoryRow {
                id: historyRow
                width: parent.width
                height: implicitHeight
                row: line.row
                removable: root.historyState.editSupported
                onOpen: root.historyState.openEntry(line.entry)
                onRemove: root.historyState.remove(line.row.movieId)
            }
        }
    }
}
