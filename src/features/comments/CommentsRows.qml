import QtQuick
import Korvanta

// The comments of a title as rows: each top-level comment, and under an open thread its
// replies, the thread's status line and the one reply box. Rows are 14 px apart on
// desktop and 16 px otherwise.
Column {
    id: root
    objectName: "comments-rows"

    required property CommentsViewState comments
    property bool desktop: false

    spacing: desktop ? 14 : 16

    Repeater {
        model: root.comments.rowsModel
        Loader {
            id: rowLoader
            required property var row
            required property string key
            width: root.width
            sourceComponent: row.kind === "comment" ? tileRow : row.kind === "status" ? statusRow : replyBoxRow
        }
    }

    Component {
        id: tileRow
        CommentTile {
            width: parent ? parent.width : 0
            row: parent ? parent.row : ({})
            comments: root.comments
            desktop: root.desktop
        }
    }
    Component {
        id: statusRow
        Item {
            id: line
            objectName: "comment-thread-status"
            readonly property var row: parent ? parent.row : ({})
            width: parent ? parent.width : 0
            implicitHeight: row.status === "" ? 0 : 32
            visible: row.status !== ""
            KxSpinner {
                objectName: "comment-thread-loading"
                x: 46
                visible: line.row.status === "loading"
                anchors.verticalCenter: parent.verticalCenter
                size: 18
                semanticsLabel: "Đang tải"
            }
            CommentAction {
                objectName: "comment-thread-more"
                x: 38
                visible: line.row.status === "more"
                label: "Xem thêm trả lời"
                color: Theme.gold
                onActivate: root.comments.loadMoreReplies(line.row.parentId)
            }
            Row {
                x: 46
                visible: line.row.status === "error"
                anchors.verticalCenter: parent.verticalCenter
                KxText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Không tải được trả lời."
                    style: KxTextStyles.sized(KxTextStyles.body, 12)
                    color: Theme.coral
                }
                CommentAction {
                    objectName: "comment-thread-retry"
                    label: "Thử lại"
                    color: Theme.gold
                    onActivate: root.comments.loadMoreReplies(line.row.parentId)
                }
            }
        }
    }
    Component {
        id: replyBoxRow
        Item {
            objectName: "comment-reply-box"
            readonly property var row: parent ? parent.row : ({})
            width: parent ? parent.width : 0
            implicitHeight: area.implicitHeight
            CommentComposerArea {
                id: area
                x: 46
                width: parent.width - 46
                movieId: root.comments.movieId
                parentId: parent.row.parentId
                desktop: root.desktop
                hint: parent.row.hint
                prefill: parent.row.prefill
                autofocus: true
                showNote: false
                cancellable: true
                onCancel: root.comments.closeReply()
                onPosted: root.comments.closeReply()
            }
        }
    }
}
