import QtQuick
import Korvanta

// A title's comments as a block of a scrolling page (the desktop title page and the
// desktop comments page): the heading with the order, the writing box, then a box with
// the list and its end ("Xem thêm bình luận" loads the next page; no scroll trigger).
Item {
    id: root
    objectName: "comments-panel"

    property string movieId: ""
    property string movieAlias: ""
    readonly property CommentsViewState comments: commentsView

    implicitHeight: column.implicitHeight

    CommentsViewState {
        id: commentsView
        view: root
        movieId: root.movieId
        desktop: true
    }
    Component.onCompleted: commentsView.open()

    Column {
        id: column
        width: parent.width
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, sort.implicitHeight)
            KxText {
                id: heading
                objectName: "comments-panel-title"
                anchors.verticalCenter: parent.verticalCenter
                text: commentsView.headerTitle
                style: KxTextStyles.sized(KxTextStyles.body, 20)
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            CommentSortControl {
                id: sort
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                comments: commentsView
                desktop: true
            }
        }
        CommentComposerArea {
            width: parent.width
            movieId: root.movieId
            desktop: true
        }
        Rectangle {
            width: parent.width
            implicitHeight: inner.implicitHeight + 32
            radius: 14
            color: Theme.surface

            Column {
                id: inner
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12

                Column {
                    objectName: "comments-skeleton"
                    visible: commentsView.bodyView === "loading"
                    width: parent.width
                    spacing: 14
                    Repeater {
                        model: 3
                        Row {
                            spacing: 12
                            KxSkeleton { width: 36; height: 36; radius: 18 }
                            Column {
                                spacing: 8
                                KxSkeleton { width: 120; height: 13 }
                                KxSkeleton { width: inner.width - 48; height: 14 }
                            }
                        }
                    }
                }
                KxErrorState {
                    objectName: "comments-error"
                    visible: commentsView.bodyView === "error"
                    width: parent.width
                    layout: FormFactor.Desktop
                    title: commentsView.errorTitle
                    icon: commentsView.errorNetwork ? KxIcons.wifiOff : ""
                    retryLabel: "Thử lại"
                    onRetry: commentsView.retry()
                }
                KxEmptyState {
                    objectName: "comments-empty"
                    visible: commentsView.bodyView === "empty"
                    width: parent.width
                    layout: FormFactor.Desktop
                    title: "Chưa có bình luận"
                    message: "Hãy là người đầu tiên bình luận về phim này."
                    icon: KxIcons.comment
                }
                CommentsRows {
                    visible: commentsView.bodyView === "list"
                    width: parent.width
                    comments: commentsView
                    desktop: true
                }
                Item {
                    visible: commentsView.footer !== "none"
                    width: parent.width
                    height: 36
                    KxSpinner {
                        objectName: "comments-more-spinner"
                        visible: commentsView.footer === "spinner"
                        anchors.centerIn: parent
                        size: 20
                        semanticsLabel: "Đang tải"
                    }
                    CommentAction {
                        objectName: "comments-more-retry"
                        visible: commentsView.footer === "retry"
                        anchors.centerIn: parent
                        label: "Không tải thêm được. Thử lại"
                        color: Theme.coral
                        onActivate: commentsView.retry()
                    }
                    CommentAction {
                        objectName: "comments-more"
                        visible: commentsView.footer === "more"
                        anchors.centerIn: parent
                        label: "Xem thêm bình luận"
                        color: Theme.gold
                        onActivate: commentsView.loadMore()
                    }
                }
            }
        }
    }
}
