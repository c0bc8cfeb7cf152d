import QtQuick
import Korvanta

// One finished episode on a card: the picture to play it (a spinner while it opens), the
// episode title, size and watch state, an error message when it has one, and delete.
// `row` is one of the rows of the state's doneGroups; `busy` while any episode opens.
Rectangle {
    id: root
    objectName: row ? row.key : ""

    property var row
    property bool busy: false
    signal play()
    signal remove()

    height: Math.max(54, texts.implicitHeight) + 24
    radius: 14
    color: Theme.surface

    // The picture plays the episode: a Tab stop that Return and Space press as a tap does.
    KxTvFocusable {
        id: thumb
        objectName: "done-play"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 96
        height: 54
        ringRadius: 8
        ringWidth: 2
        ringGap: 1
        semanticsLabel: root.row ? root.row.playLabel : ""
        Accessible.role: Accessible.Button
        onActivate: if (!root.busy) root.play()

        DlThumb {
            item: root.row ? root.row.item : undefined
            showPlay: !(root.row && root.row.opening)

            KxSpinner {
                objectName: "done-opening"
                anchors.centerIn: parent
                visible: root.row ? root.row.opening : false
                size: 22
                color: Theme.gold
                semanticsLabel: "Đang tải"
            }
        }
    }
    Column {
        id: texts
        anchors.left: thumb.right
        anchors.leftMargin: 12
        anchors.right: deleteButton.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        KxText {
            width: parent.width
            style: KxTextStyles.sized(KxTextStyles.itemTitle, 14)
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            text: root.row ? root.row.title : ""
        }
        KxText {
            objectName: "done-meta"
            width: parent.width
            style: KxTextStyles.sized(KxTextStyles.body, 12)
            color: Theme.textMuted
            text: root.row ? root.row.meta : ""
        }
        KxText {
            visible: text !== ""
            width: parent.width
            style: KxTextStyles.sized(KxTextStyles.body, 12)
            color: Theme.textFaint
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            text: root.row ? root.row.error : ""
        }
    }
    KxIconButton {
        id: deleteButton
        objectName: "done-delete"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        size: 44
        iconSize: 20
        icon: PhoneDownloadsIcons.trash
        color: Theme.textMuted
        label: root.row ? root.row.deleteLabel : ""
        onPressed: root.remove()
    }
}
