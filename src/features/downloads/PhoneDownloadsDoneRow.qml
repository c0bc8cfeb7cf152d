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

    DlThumb {
        id: thumb
        objectName: "done-play"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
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
        TapHandler {
            enabled: !root.busy
            onTapped: root.play()
        }
        Accessible.ignored: false
        Accessible.role: Accessible.Button
        Accessible.name: root.row ? root.row.playLabel : ""
        Accessible.onPressAction: if (!root.busy) root.play()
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
