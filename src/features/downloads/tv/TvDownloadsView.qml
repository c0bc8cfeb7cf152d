import QtQuick
import Korvanta

// The TV downloads screen: the side pane on the left and, on the right, the finished
// episodes then the queue, each row with its remote chips. Everything it decides comes
// from its tvState.
Rectangle {
    id: root
    objectName: "tv-downloads-view"
    color: "#0A0F0C"

    readonly property TvDownloadsViewState downloads: tvState

    TvDownloadsViewState {
        id: tvState
        view: root
    }
    Component.onCompleted: tvState.open()

    KxEmptyState {
        objectName: "tv-downloads-off"
        visible: tvState.bodyView === "off"
        anchors.fill: parent
        anchors.margins: 56
        icon: KxIcons.download
        title: "Tải về đang tạm tắt"
        message: "Bạn vẫn xem online được. Tính năng tải về sẽ mở lại sau."
    }

    KxErrorState {
        objectName: "tv-downloads-error"
        visible: tvState.bodyView === "error"
        anchors.fill: parent
        anchors.margins: 56
        title: "Không đọc được danh sách đã tải"
        onRetry: tvState.retry()
    }

    TvDownloadsSkeleton {
        visible: tvState.bodyView === "loading"
        anchors.fill: parent
        anchors.leftMargin: 56
        anchors.rightMargin: 56
        anchors.topMargin: 40
        anchors.bottomMargin: 40
    }

    Item {
        objectName: "tv-downloads-content"
        visible: tvState.bodyView === "content"
        anchors.fill: parent
        anchors.leftMargin: 56 - 8
        anchors.rightMargin: 56 - 8
        anchors.topMargin: 40 - 8
        anchors.bottomMargin: 40 - 8

        TvDownloadsSidePane {
            id: side
            width: 400 + 16
            height: parent.height
            downloads: tvState
        }

        KxEmptyState {
            objectName: "tv-downloads-empty"
            visible: tvState.listEmpty
            anchors.left: side.right
            anchors.leftMargin: 40 - 16
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            icon: KxIcons.download
            title: "Chưa có tập nào được tải"
            message: "Mở trang phim, chọn tập rồi bấm \"Tải về\" để xem khi không có mạng."
            actionLabel: "Khám phá phim"
            onAction: tvState.explore()
        }

        Flickable {
            id: list
            objectName: "tv-downloads-list"
            visible: !tvState.listEmpty
            anchors.left: side.right
            anchors.leftMargin: 40 - 16
            anchors.right: parent.right
            height: parent.height
            contentHeight: rows.implicitHeight + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: rows
                x: 8
                y: 8
                width: list.width - 16
                spacing: 14

                Text {
                    textFormat: Text.PlainText
                    objectName: "tv-done-header"
                    visible: tvState.doneHeader !== ""
                    text: tvState.doneHeader
                    color: "#A4AEA7"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    font.letterSpacing: 1.2
                }
                Repeater {
                    model: tvState.doneRows
                    TvDownloadsItemRow {
                        id: itemRow
                        width: rows.width
                        row: modelData
                        onChip: (action) => tvState.chip(modelData.id, action)
                        onFocusInsideChanged: if (focusInside) list.reveal(itemRow)
                    }
                }
                Item {
                    width: 1
                    height: 12
                    visible: tvState.doneHeader !== "" && tvState.queueHeader !== ""
                }
                Text {
                    objectName: "tv-queue-header"
                    visible: tvState.queueHeader !== ""
                    width: rows.width
                    text: tvState.queueHeader
                    color: "#A4AEA7"
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    font.letterSpacing: 1.2
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Repeater {
                    model: tvState.queueRows
                    TvDownloadsItemRow {
                        id: itemRow
                        width: rows.width
                        row: modelData
                        onChip: (action) => tvState.chip(modelData.id, action)
                        onFocusInsideChanged: if (focusInside) list.reveal(itemRow)
                    }
                }
            }

            // Keeps the focused row in view.
            function reveal(item) {
                const top = item.mapToItem(rows, 0, 0).y
                if (top < contentY)
                    contentY = Math.max(0, top - 8)
                else if (top + item.height > contentY + height)
                    contentY = Math.min(contentHeight - height, top + item.height - height + 8)
            }
        }
    }
}
