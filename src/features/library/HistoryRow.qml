import QtQuick
import Korvanta

// One watched episode on a dark card, a button "Xem tiếp <title>" as a whole: the
// thumbnail with its progress, the title, the time left and where and when it was
// watched; the close button when the row can be removed.
KxTvFocusable {
    id: root
    objectName: "history-row"

    // A libraryHistoryRow.
    property var row
    property bool removable: false
    signal open()
    signal remove()

    implicitHeight: Math.max(63, texts.implicitHeight) + 16
    ringRadius: 12
    ringWidth: 2
    semanticsLabel: row ? row.openLabel : ""
    // The time left (or "Đã xem hết") and when and where it was watched, as drawn.
    Accessible.description: row ? row.description : ""
    onActivate: root.open()

    Rectangle {
        width: root.width
        height: root.height
        radius: 12
        color: Theme.surface

        Item {
            id: thumb
            x: 8
            y: 8
            width: 112
            height: 63
            KxNetworkImage {
                anchors.fill: parent
                radius: 6
                drawnWidth: 224
                url: root.row ? root.row.thumb : ""
            }
            KxProgressBar {
                objectName: "history-row-progress"
                anchors.bottom: parent.bottom
                width: parent.width
                height: 4
                value: root.row ? root.row.progress : 0
                bottomCornerRadius: 6
            }
        }
        Column {
            id: texts
            x: thumb.x + thumb.width + 12
            y: 8
            width: parent.width - x - (removeButton.visible ? removeButton.width : 8)
            spacing: 3
            KxText {
                objectName: "history-row-title"
                width: parent.width
                style: KxTextStyles.sized(KxTextStyles.itemTitle, 15)
                font.weight: Font.DemiBold
                text: root.row ? root.row.title : ""
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
            KxText {
                objectName: "history-row-meta"
                width: parent.width
                style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
                color: Theme.textMuted
                text: root.row ? root.row.meta : ""
            }
            KxText {
                objectName: "history-row-info"
                visible: text !== ""
                width: parent.width
                style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
                color: Theme.textFaint
                text: root.row ? root.row.infoLine : ""
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }
        KxIconButton {
            id: removeButton
            objectName: "history-row-remove"
            visible: root.removable
            x: parent.width - width
            anchors.verticalCenter: parent.verticalCenter
            size: 44
            iconSize: 18
            icon: KxIcons.close
            color: Theme.textMuted
            label: root.row ? root.row.removeLabel : ""
            onPressed: root.remove()
        }
    }
}
