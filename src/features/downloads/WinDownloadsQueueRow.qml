import QtQuick
import Korvanta

// One unfinished download: picture, title, progress bar, status line, the row's action
// and cancel. `row` is one of the state's queueRows.
Rectangle {
    id: root
    objectName: row ? row.key : ""

    property var row
    signal act()
    signal cancel()

    height: 96
    radius: 14
    color: Theme.surface

    WinDownloadsThumb {
        id: thumb
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 120
        height: 68
        url: root.row ? root.row.image : ""
    }
    Column {
        anchors.left: thumb.right
        anchors.leftMargin: 14
        anchors.right: actionButton.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        KxText {
            width: parent.width
            style: KxTextStyles.sized(KxTextStyles.itemTitle, 15)
            maximumLineCount: 1
            elide: Text.ElideRight
            text: root.row ? root.row.title : ""
        }
        Rectangle {
            objectName: "queue-bar"
            width: parent.width
            height: 6
            radius: 3
            color: Theme.line
            Accessible.role: Accessible.ProgressBar
            Accessible.name: root.row ? root.row.percent : ""
            Rectangle {
                objectName: "queue-bar-fill"
                width: parent.width * (root.row ? root.row.fraction : 0)
                height: parent.height
                radius: 3
                color: root.row && root.row.error ? Theme.coral : Theme.gold
            }
        }
        KxText {
            width: parent.width
            style: KxTextStyles.sized(KxTextStyles.body, 13)
            color: root.row && root.row.error ? Theme.coral : Theme.textMuted
            maximumLineCount: 2
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            text: root.row ? root.row.meta : ""
        }
    }
    KxOutlineButton {
        id: actionButton
        objectName: "queue-action"
        anchors.right: cancelButton.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        size: KxButtonSize.Small
        label: root.row ? root.row.actionLabel : ""
        semanticsLabel: root.row ? root.row.actionAccessible : ""
        onPressed: root.act()
    }
    KxIconButton {
        id: cancelButton
        objectName: "queue-cancel"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        size: 36
        radius: 10
        iconSize: 18
        icon: KxIcons.close
        color: Theme.textMuted
        label: root.row ? root.row.cancelLabel : ""
        onPressed: root.cancel()
    }
}
