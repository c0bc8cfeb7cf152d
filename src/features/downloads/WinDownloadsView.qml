import QtQuick
import Korvanta

// The desktop downloads screen: header, stats and folder cards, the queue, the finished
// cards and the other accounts' row. Everything it decides comes from its state.
Rectangle {
    id: root
    objectName: "win-downloads-view"
    color: Theme.background

    readonly property WinDownloadsViewState downloads: viewState

    WinDownloadsViewState {
        id: viewState
        view: root
    }
    Component.onCompleted: viewState.open()

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: page.height + 64
        clip: true

        Column {
            id: page
            objectName: "win-downloads-page"
            width: Math.min(scroller.width - 64, 1200)
            x: (scroller.width - width) / 2
            y: 32
            spacing: 24

            // Header
            Item {
                width: page.width
                height: 40
                KxIconButton {
                    id: backButton
                    objectName: "win-downloads-back"
                    size: 40
                    radius: 10
                    icon: KxIcons.back
                    label: "Về trang chủ"
                    onPressed: viewState.back()
                }
                KxText {
                    objectName: "win-downloads-title"
                    x: backButton.width + 12
                    anchors.verticalCenter: parent.verticalCenter
                    style: KxTextStyles.sized(KxTextStyles.pageHeading, 28)
                    font.weight: Font.ExtraBold
                    text: "Đã tải"
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                KxOutlineButton {
                    objectName: "win-downloads-bulk"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: viewState.bulkLabel !== "" && viewState.bodyView === "content"
                    size: KxButtonSize.Medium
                    label: viewState.bulkLabel
                    semanticsLabel: viewState.bulkLabel
                    loading: viewState.bulkBusy
                    onPressed: viewState.bulk()
                }
            }

            KxErrorState {
                objectName: "win-downloads-error"
                visible: viewState.bodyView === "error"
                width: page.width
                height: visible ? 320 : 0
                layout: FormFactor.Desktop
                title: "Không đọc được danh sách đã tải"
                message: "Có lỗi khi đọc dữ liệu trên máy. Hãy thử lại."
                onRetry: viewState.retry()
            }

            WinDownloadsSkeleton {
                downloads: viewState
                visible: viewState.bodyView === "loading"
                width: page.width
            }

            Column {
                objectName: "win-downloads-content"
                visible: viewState.bodyView === "content"
                width: page.width
                spacing: 24

                WinDownloadsStats {
                    width: page.width
                    downloads: viewState
                }

                KxEmptyState {
                    objectName: "win-downloads-empty"
                    visible: viewState.mineEmpty
                    width: page.width
                    height: visible ? 260 : 0
                    layout: FormFactor.Desktop
                    icon: KxIcons.download
                    title: "Chưa có tập nào được tải"
                    message: "Mở một phim và bấm \"Tải về\" để xem khi không có mạng."
                }

                Column {
                    visible: viewState.queueRows.length > 0
                    width: page.width
                    spacing: 10
                    WinDownloadsSectionTitle {
                        text: "HÀNG ĐỢI TẢI · tải lần lượt từng tập"
                    }
                    Repeater {
                        model: viewState.queueRows
                        WinDownloadsQueueRow {
                            width: page.width
                            row: modelData
                            onAct: viewState.queueAction(modelData.id)
                            onCancel: viewState.cancel(modelData.id)
                        }
                    }
                }

                Column {
                    visible: viewState.doneCards.length > 0
                    width: page.width
                    spacing: 10
                    WinDownloadsSectionTitle {
                        text: "ĐÃ TẢI XONG"
                    }
                    Grid {
                        id: doneGrid
                        objectName: "win-downloads-done-grid"
                        readonly property int cellWidth: (page.width - (columns - 1) * 14) / columns
                        width: page.width
                        columns: viewState.gridColumns(page.width, 260, viewState.doneCards.length, false)
                        columnSpacing: 14
                        rowSpacing: 14
                        Repeater {
                            model: viewState.doneCards
                            WinDownloadsDoneCard {
                                width: doneGrid.cellWidth
                                card: modelData
                                onPlay: viewState.play(modelData.id)
                                onRemove: viewState.deleteDone(modelData.id)
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "win-downloads-others"
                    visible: viewState.othersText !== ""
                    width: page.width
                    height: visible ? 64 : 0
                    radius: 12
                    color: Theme.surface
                    KxIcon {
                        id: lockIcon
                        x: 18
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20
                        height: 20
                        svg: KxIcons.lock
                        color: Theme.textMuted
                    }
                    KxText {
                        objectName: "win-downloads-others-text"
                        anchors.left: lockIcon.right
                        anchors.leftMargin: 12
                        anchors.right: othersButton.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        style: KxTextStyles.sized(KxTextStyles.body, 14)
                        color: Theme.textMuted
                        wrapMode: Text.WordWrap
                        text: viewState.othersText
                    }
                    KxTextButton {
                        id: othersButton
                        objectName: "win-downloads-others-delete"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        destructive: true
                        label: "Xóa khỏi máy"
                        semanticsLabel: "Xóa khỏi máy"
                        onPressed: viewState.deleteOthers()
                    }
                }
            }
        }
    }
}
