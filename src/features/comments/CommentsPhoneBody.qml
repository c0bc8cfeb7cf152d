import QtQuick
import Korvanta

// The comments page on phone and TV: the header with the count and the order, the list
// (the next page when less than 400 px remain below, pull to refresh), and the writing
// bar along the bottom.
Item {
    id: root
    objectName: "comments-phone-body"

    property string movieId: ""
    property string movieName: ""
    signal back()
    readonly property CommentsViewState comments: commentsView

    CommentsViewState {
        id: commentsView
        view: root
        movieId: root.movieId
    }
    Component.onCompleted: commentsView.open()

    CommentsHeader {
        id: header
        width: parent.width
        title: commentsView.headerTitle
        subtitle: root.movieName
        onBack: root.back()
        trailing: CommentSortControl { comments: commentsView }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.bottom: bar.top
        width: parent.width

        KxLoadingState {
            objectName: "comments-loading"
            visible: commentsView.bodyView === "loading"
            anchors.fill: parent
            variant: KxLoadingVariant.List
            layout: FormFactor.Phone
            label: "Đang tải"
        }
        KxErrorState {
            objectName: "comments-error"
            visible: commentsView.bodyView === "error"
            anchors.centerIn: parent
            width: parent.width - 32
            layout: FormFactor.Phone
            title: commentsView.errorTitle
            icon: commentsView.errorNetwork ? KxIcons.wifiOff : ""
            retryLabel: "Thử lại"
            onRetry: commentsView.retry()
        }
        KxEmptyState {
            objectName: "comments-empty"
            visible: commentsView.bodyView === "empty"
            anchors.centerIn: parent
            width: parent.width - 32
            layout: FormFactor.Phone
            title: "Chưa có bình luận"
            message: "Hãy là người đầu tiên bình luận về phim này."
            icon: KxIcons.comment
        }
        Flickable {
            id: scroll
            objectName: "comments-scroll"
            visible: commentsView.bodyView === "list"
            anchors.fill: parent
            contentWidth: width
            // One more than the height: the pull works on a short list too.
            contentHeight: Math.max(height + 1, list.implicitHeight + 24)
            clip: true
            function check() {
                if (visible)
                    commentsView.scrolled(contentY - originY, Math.max(0, contentHeight - height))
            }
            // Only scrolling asks; later, so a page that lands at once does not change
            // the list inside this handler.
            onContentYChanged: Qt.callLater(check)

            Column {
                id: list
                x: 16
                y: 12
                width: scroll.width - 32
                spacing: 16
                CommentsRows {
                    width: parent.width
                    comments: commentsView
                }
                Item {
                    visible: commentsView.footer === "spinner" || commentsView.footer === "retry"
                    width: parent.width
                    height: 40
                    KxSpinner {
                        objectName: "comments-more-spinner"
                        visible: commentsView.footer === "spinner"
                        anchors.centerIn: parent
                        size: 22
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
                }
            }
        }
        KxPullToRefresh {
            anchors.fill: scroll
            flickable: scroll
            busy: commentsView.refreshing
            onRefresh: commentsView.refresh()
        }
    }

    Rectangle {
        id: bar
        objectName: "comments-composer-bar"
        anchors.bottom: parent.bottom
        width: parent.width
        height: composerArea.mode === "hidden" ? 0 : composerArea.implicitHeight + 24
        color: Theme.background
        Rectangle { width: parent.width; height: 1; color: Theme.line }
        CommentComposerArea {
            id: composerArea
            x: 16
            y: 12
            width: parent.width - 32
            movieId: root.movieId
        }
    }
}
