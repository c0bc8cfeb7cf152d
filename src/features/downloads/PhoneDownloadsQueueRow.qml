import QtQuick
import Korvanta

// One unfinished download on a card: picture, full title, bar, status line, the round
// action button and the cancel button. `row` is one of the state's queueRows.
Rectangle {
    id: root
    objectName: row ? row.key : ""

    property var row
    signal act()
    signal cancel()

    height: Math.max(54, texts.implicitHeight) + 24
    radius: 14
    color: Theme.surface

    DlThumb {
        id: thumb
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        item: root.row ? root.row.item : undefined
    }
    Column {
        id: texts
        anchors.left: thumb.right
        anchors.leftMargin: 12
        anchors.right: actionButton.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        KxText {
            width: parent.width
            style: KxTextStyles.sized(KxTextStyles.itemTitle, 14)
            textFormat: Text.PlainText
            maximumLineCount: 2
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            text: root.row ? root.row.title : ""
        }
        Rectangle {
            objectName: "queue-bar"
            width: parent.width
            height: 4
            radius: 2
            color: Theme.line
            Rectangle {
                objectName: "queue-bar-fill"
                width: parent.width * (root.row ? root.row.fraction : 0)
                height: parent.height
                radius: 2
                color: root.row && root.row.error ? Theme.coral : Theme.gold
            }
        }
        KxText {
            objectName: "queue-line"
            width: parent.width
            style: KxTextStyles.sized(KxTextStyles.body, 12)
            color: root.row && root.row.error ? Theme.coral : Theme.textMuted
            maximumLineCount: 2
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            text: root.row ? root.row.line : ""
        }
    }
    KxIconButton {
        id: actionButton
        objectName: "queue-action"
        anchors.right: cancelButton.left
        anchors.verticalCenter: parent.verticalCenter
        size: 44
        iconSize: 20
        background: Theme.surfaceHigh
        color: Theme.cream
        icon: !root.row ? "" : root.row.actionIcon === "top" ? PhoneDownloadsIcons.toTop
            : root.row.actionIcon === "pause" ? PhoneDownloadsIcons.pause : KxIcons.download
        label: root.row ? root.row.actionLabel : ""
        onPressed: root.act()
    }
    KxIconButton {
        id: cancelButton
        objectName: "queue-cancel"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        size: 44
        iconSize: 18
        icon: KxIcons.close
        color: Theme.textMuted
        label: root.row ? root.row.cancelLabel : ""
        onPressed: root.cancel()
    }
}
