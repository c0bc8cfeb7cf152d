import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Korvanta

// The writing box of a title's comments (a top-level comment, or a reply when
// `parentId` is given): nothing when comments are off, "Đăng nhập để bình luận" while
// signed out, else the field with the send control, the counter, the note and the error.
Item {
    id: root
    objectName: "comment-composer"

    property string movieId: ""
    property string parentId: ""
    property bool desktop: false
    property string hint: "Viết bình luận (+10 tu vi)"
    property string prefill: ""
    property bool autofocus: false
    property bool showNote: true
    property bool cancellable: false
    signal cancel()
    signal posted()

    readonly property CommentComposerState composer: composer
    readonly property string mode: composer.mode

    implicitHeight: mode === "hidden" ? 0 : mode === "login" ? loginButton.implicitHeight : box.implicitHeight
    visible: mode !== "hidden"

    CommentComposerState {
        id: composer
        view: root
        movieId: root.movieId
        parentId: root.parentId
        onCleared: field.text = ""
        onPosted: root.posted()
    }
    Component.onCompleted: {
        composer.open()
        if (root.prefill !== "") {
            field.text = composer.edit(root.prefill)
            field.cursorPosition = field.text.length
        }
        if (root.autofocus && root.mode === "composer")
            field.forceActiveFocus()
    }

    KxOutlineButton {
        id: loginButton
        objectName: "comment-login"
        visible: root.mode === "login"
        width: parent.width
        expand: true
        label: "Đăng nhập để bình luận"
        onPressed: composer.signIn()
    }

    Column {
        id: box
        visible: root.mode === "composer"
        width: parent.width
        spacing: 6

        Row {
            width: parent.width
            spacing: root.desktop ? 10 : 8

            TextArea {
                id: field
                objectName: "comment-field"
                width: parent.width - sendSlot.width - parent.spacing
                enabled: !composer.sending
                placeholderText: root.hint
                placeholderTextColor: Theme.textMuted
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 14
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                topPadding: 12
                bottomPadding: 12
                leftPadding: 16
                rightPadding: 16
                // One to four lines, growing with the text.
                height: Math.min(Math.max(46, implicitHeight), 24 + 4 * 20)
                Accessible.name: root.hint
                KxRevealOnFocus { target: field }
                background: Rectangle {
                    radius: root.desktop ? 12 : height / 2 > 23 ? 23 : height / 2
                    color: "#141C17"
                    border.width: 1
                    border.color: !field.enabled ? Theme.line : field.activeFocus ? Theme.gold : Theme.lineStrong
                }
                // The toolkit's area has no length limit: the state cuts, the field follows.
                onTextChanged: {
                    const kept = composer.edit(text)
                    if (kept !== text) {
                        text = kept
                        cursorPosition = kept.length
                    }
                }
            }
            Item {
                id: sendSlot
                width: root.desktop ? sendButton.implicitWidth : 46
                height: 46
                KxPrimaryButton {
                    id: sendButton
                    objectName: "comment-send"
                    visible: root.desktop
                    label: "Gửi"
                    size: KxButtonSize.Medium
                    anchors.verticalCenter: parent.verticalCenter
                    loading: composer.sending
                    onPressed: composer.send()
                }
                KxTvFocusable {
                    objectName: "comment-send"
                    visible: !root.desktop
                    width: 46
                    height: 46
                    ringRadius: 23
                    ringWidth: 2
                    semanticsLabel: "Gửi bình luận"
                    onActivate: if (!composer.sending) composer.send()
                    Rectangle {
                        implicitWidth: 46
                        implicitHeight: 46
                        radius: 23
                        color: Theme.gold
                        Shape {
                            visible: !composer.sending
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            ShapePath {
                                strokeColor: Theme.inkOnGold
                                strokeWidth: 2.2
                                fillColor: "transparent"
                                capStyle: ShapePath.RoundCap
                                joinStyle: ShapePath.RoundJoin
                                PathSvg { path: "M4 12l16-8-6 16-2-7z" }
                            }
                        }
                        KxSpinner {
                            visible: composer.sending
                            anchors.centerIn: parent
                            size: 20
                            semanticsLabel: "Đang gửi"
                        }
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: 20
            KxTextButton {
                objectName: "comment-cancel"
                visible: root.cancellable
                anchors.verticalCenter: parent.verticalCenter
                label: "Hủy"
                onPressed: root.cancel()
            }
            KxText {
                objectName: "comment-counter"
                anchors.right: parent.right
                anchors.rightMargin: sendSlot.width + 8
                anchors.verticalCenter: parent.verticalCenter
                text: composer.counter
                style: KxTextStyles.sized(KxTextStyles.body, 11)
                color: Theme.textMuted
            }
        }
        KxText {
            objectName: "comment-note"
            visible: root.showNote && composer.error === ""
            width: parent.width
            wrapMode: Text.Wrap
            text: "Bình luận gắn với phim. Có thể ghi \"Tập N\" để mọi người biết bạn nói tập nào."
            style: KxTextStyles.sized(KxTextStyles.body, 12)
            color: Theme.textMuted
        }
        KxText {
            objectName: "comment-error"
            visible: composer.error !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: composer.error
            style: KxTextStyles.sized(KxTextStyles.body, 13)
            color: Theme.coral
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
