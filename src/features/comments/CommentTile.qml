import QtQuick
import Korvanta

// One comment: the initials avatar, the name with the realm and pet tags and the time,
// the content, and the actions (like, "Trả lời", "Xóa" or "Báo cáo", the replies link).
// A highlighted comment sits in a gold frame and scrolls into view once. Everything the
// author wrote is plain text.
Item {
    id: root
    objectName: "comment-tile"

    required property var row
    required property CommentsViewState comments
    property bool desktop: false

    implicitHeight: frame.implicitHeight

    Rectangle {
        id: frame
        objectName: root.row.highlighted ? "comment-highlight" : "comment-frame"
        x: root.row.reply ? 46 : 0
        width: parent.width - x
        implicitHeight: body.implicitHeight + (root.row.highlighted ? 20 : 0)
        radius: 12
        color: root.row.highlighted ? "#2A2410" : "transparent"
        border.width: root.row.highlighted ? 1 : 0
        border.color: Theme.gold
        Accessible.role: root.row.highlighted ? Accessible.Grouping : Accessible.NoRole
        Accessible.name: root.row.highlighted ? "Bình luận được nhắc trong thông báo" : ""

        Row {
            id: body
            x: root.row.highlighted ? 10 : 0
            y: root.row.highlighted ? 10 : 0
            width: parent.width - 2 * x
            spacing: 10

            Rectangle {
                objectName: "comment-avatar"
                width: 36
                height: 36
                radius: 18
                color: Theme.goldContainer
                Accessible.ignored: true
                KxText {
                    anchors.centerIn: parent
                    text: root.row.initials
                    style: KxTextStyles.sized(KxTextStyles.body, 13)
                    font.weight: Font.Bold
                    color: Theme.gold
                }
            }
            Column {
                width: parent.width - 46
                spacing: 4

                Flow {
                    width: parent.width
                    spacing: 6
                    KxText {
                        objectName: "comment-name"
                        width: Math.min(implicitWidth, parent.width)
                        text: root.row.name
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        style: KxTextStyles.sized(KxTextStyles.body, 13)
                        font.weight: Font.Bold
                    }
                    Rectangle {
                        objectName: "comment-realm"
                        visible: root.row.realm !== ""
                        width: Math.min(realmText.implicitWidth + 12, 160)
                        height: realmText.implicitHeight + 4
                        radius: 6
                        color: Theme.greenContainer
                        KxText {
                            id: realmText
                            x: 6
                            y: 2
                            width: parent.width - 12
                            text: root.row.realm
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            style: KxTextStyles.sized(KxTextStyles.body, root.desktop ? 11 : 10)
                            color: Theme.green
                        }
                    }
                    Rectangle {
                        objectName: "comment-pet"
                        visible: root.row.pet !== ""
                        width: Math.min(petText.implicitWidth + 12, 160)
                        height: petText.implicitHeight + 4
                        radius: 6
                        color: Theme.goldContainer
                        KxText {
                            id: petText
                            x: 6
                            y: 2
                            width: parent.width - 12
                            text: root.row.pet
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            style: KxTextStyles.sized(KxTextStyles.body, root.desktop ? 11 : 10)
                            color: Theme.gold
                        }
                    }
                    KxText {
                        visible: root.row.time !== ""
                        text: root.row.time
                        style: KxTextStyles.sized(KxTextStyles.body, 11)
                        color: Theme.textMuted
                    }
                }
                KxText {
                    objectName: "comment-content"
                    width: parent.width
                    text: root.row.content
                    wrapMode: Text.Wrap
                    // Past this a comment is a wall that buries the ones under it.
                    maximumLineCount: 15
                    elide: Text.ElideRight
                    style: KxTextStyles.sized(KxTextStyles.body, 14)
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1.5
                }
                Row {
                    x: -8
                    spacing: 0
                    CommentAction {
                        id: likeAction
                        objectName: "comment-like"
                        visible: root.row.likeShown
                        label: root.row.likeLabel
                        color: root.row.liked ? Theme.gold : Theme.textMuted
                        spoken: root.row.likeSpoken
                        Accessible.checkable: true
                        Accessible.checked: root.row.liked
                        Accessible.description: root.row.likeCountSpoken
                        onActivate: root.comments.like(root.row.id)
                    }
                    CommentAction {
                        id: replyAction
                        objectName: "comment-reply"
                        label: "Trả lời"
                        onActivate: root.row.reply
                                    ? root.comments.openReply(root.row.parentId, "@" + root.row.authorName + " ")
                                    : root.comments.openReply(root.row.id, "")
                    }
                    CommentAction {
                        objectName: root.row.mine ? "comment-delete" : "comment-report"
                        label: root.row.mine ? "Xóa" : "Báo cáo"
                        color: root.row.mine ? Theme.coral : Theme.textFaint
                        weight: root.row.mine ? Font.DemiBold : Font.Normal
                        onActivate: root.row.mine ? root.comments.remove(root.row.id, root.row.parentId)
                                                  : root.comments.report(root.row.id)
                    }
                    CommentAction {
                        objectName: "comment-replies-link"
                        visible: root.row.repliesLink !== ""
                        label: root.row.repliesLink
                        color: Theme.gold
                        onActivate: root.comments.toggleReplies(root.row.id)
                    }
                }
            }
        }
    }

    // After its first frame a highlighted tile scrolls into view, once.
    function scrollIntoView() {
        let area = root.parent
        while (area && !(area instanceof Flickable))
            area = area.parent
        if (!area)
            return
        const y = root.mapToItem(area.contentItem, 0, 0).y
        const most = Math.max(0, area.contentHeight - area.height)
        scrollTo.target = area
        scrollTo.to = Math.max(0, Math.min(most, y - 0.3 * area.height))
        scrollTo.restart()
    }
    NumberAnimation {
        id: scrollTo
        property: "contentY"
        duration: 300
        easing.type: Easing.OutCubic
        // Scrolled to, the comment the notice named takes the focus from the page's first
        // control, now far out of view, unless the user is already typing.
        onRunningChanged: if (!running) root.takeFocusFromThePage()
    }
    function takeFocusFromThePage() {
        const focused = root.Window.activeFocusItem
        if (focused && (focused instanceof TextInput || focused instanceof TextEdit))
            return
        if (likeAction.visible)
            likeAction.forceActiveFocus()
        else if (replyAction.visible)
            replyAction.forceActiveFocus()
    }
    // Once the rows around it have their sizes.
    Timer {
        id: afterLayout
        interval: 50
        onTriggered: root.scrollIntoView()
    }
    function highlightOnce() {
        if (root.row.highlighted && root.comments.takeHighlightScroll(root.row.id))
            afterLayout.start()
    }
    Component.onCompleted: highlightOnce()
    onRowChanged: highlightOnce()
}
