import QtQuick
import Korvanta

// The phone downloads screen: one scrolling page with the header (storage, place, Wi-Fi
// rule), the downloads in progress, the finished episodes by title and the other
// accounts' row. Everything it decides comes from its phoneState.
Rectangle {
    id: root
    objectName: "phone-downloads-view"
    color: Theme.background

    readonly property PhoneDownloadsViewState downloads: phoneState

    PhoneDownloadsViewState {
        id: phoneState
        view: root
    }
    Component.onCompleted: phoneState.open()

    // Loading: the heading over list-shaped placeholders; the page does not scroll.
    Column {
        objectName: "phone-downloads-loading"
        visible: phoneState.bodyView === "loading"
        x: 16
        y: 16
        width: root.width - 32
        spacing: 16
        PhoneDownloadsHeading {}
        KxLoadingState {
            width: parent.width
            variant: KxLoadingVariant.List
            count: 4
            label: "Đang tải"
        }
    }

    KxErrorState {
        objectName: "phone-downloads-error"
        visible: phoneState.bodyView === "error"
        anchors.fill: parent
        anchors.margins: 16
        title: "Không đọc được danh sách tập đã tải"
        message: phoneState.errorDetail
        onRetry: phoneState.retry()
    }

    Flickable {
        id: scroller
        objectName: "phone-downloads-page"
        visible: phoneState.bodyView === "content"
        anchors.fill: parent
        contentHeight: page.height + 32
        clip: true

        Column {
            id: page
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 12

            PhoneDownloadsHeader {
                width: page.width
                downloads: phoneState
            }

            Column {
                objectName: "phone-downloads-queue"
                visible: phoneState.queueRows.length > 0
                width: page.width
                spacing: 10
                topPadding: 8
                WinDownloadsSectionTitle {
                    text: "ĐANG TẢI"
                }
                Repeater {
                    model: phoneState.queueRows
                    PhoneDownloadsQueueRow {
                        width: page.width
                        row: modelData
                        onAct: phoneState.queueAction(modelData.id)
                        onCancel: phoneState.cancel(modelData.id)
                    }
                }
            }

            Column {
                objectName: "phone-downloads-done"
                visible: phoneState.doneGroups.length > 0
                width: page.width
                spacing: 10
                topPadding: 8
                WinDownloadsSectionTitle {
                    text: "ĐÃ TẢI XONG"
                }
                Repeater {
                    model: phoneState.doneGroups
                    Column {
                        id: group
                        objectName: modelData.key
                        readonly property var groupData: modelData
                        width: page.width
                        spacing: 8
                        Item {
                            width: page.width
                            height: 28
                            KxText {
                                anchors.left: parent.left
                                anchors.right: groupCount.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                style: KxTextStyles.sized(KxTextStyles.itemTitle, 15)
                                textFormat: Text.PlainText
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                text: group.groupData.title
                            }
                            KxText {
                                id: groupCount
                                objectName: "group-count"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                style: KxTextStyles.sized(KxTextStyles.body, 13)
                                color: Theme.textMuted
                                text: group.groupData.countText
                            }
                        }
                        Repeater {
                            model: group.groupData.rows
                            PhoneDownloadsDoneRow {
                                width: page.width
                                row: modelData
                                busy: phoneState.opening
                                onPlay: phoneState.play(modelData.id)
                                onRemove: phoneState.deleteDone(modelData.id)
                            }
                        }
                    }
                }
            }

            KxEmptyState {
                objectName: "phone-downloads-empty"
                visible: phoneState.mineEmpty
                width: page.width
                height: visible ? 300 : 0
                icon: KxIcons.download
                title: "Chưa có tập nào được tải"
                message: "Mở trang phim và bấm Tải về để xem khi không có mạng."
                actionLabel: "Tìm phim"
                onAction: phoneState.findTitles()
            }

            Rectangle {
                objectName: "phone-downloads-others"
                visible: phoneState.othersText !== ""
                width: page.width
                height: visible ? Math.max(64, othersText.implicitHeight + 24) : 0
                radius: 14
                color: Theme.surface
                KxText {
                    id: othersText
                    objectName: "phone-downloads-others-text"
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.right: othersButton.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    style: KxTextStyles.sized(KxTextStyles.body, 13)
                    color: Theme.textMuted
                    wrapMode: Text.WordWrap
                    text: phoneState.othersText
                }
                KxTextButton {
                    id: othersButton
                    objectName: "phone-downloads-others-delete"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    destructive: true
                    label: "Xóa"
                    semanticsLabel: "Xóa"
                    onPressed: phoneState.deleteOthers()
                }
            }
        }
    }

    KxPullToRefresh {
        anchors.fill: scroller
        visible: scroller.visible
        flickable: scroller
        onRefresh: phoneState.refresh()
    }
}
