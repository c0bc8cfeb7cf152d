import QtQuick
import Korvanta

// The row along the top of the comments page: back, the title with an optional subtitle
// under it, and an optional control at its end; a thin line under it.
Item {
    id: root
    objectName: "comments-header"

    property string title: "Bình luận"
    property string subtitle: ""
    property alias trailing: trailingSlot.data
    signal back()

    implicitHeight: 60

    Row {
        x: 8
        spacing: 6
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - x - trailingSlot.width - 16
        KxIconButton {
            objectName: "comments-back"
            icon: KxIcons.back
            label: "Quay lại"
            size: 44
            iconSize: 22
            anchors.verticalCenter: parent.verticalCenter
            onPressed: root.back()
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 50
            KxText {
                objectName: "comments-header-title"
                width: parent.width
                text: root.title
                style: KxTextStyles.sized(KxTextStyles.body, 18)
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                objectName: "comments-header-subtitle"
                visible: root.subtitle !== ""
                width: parent.width
                text: root.subtitle
                style: KxTextStyles.sized(KxTextStyles.body, 12)
                color: Theme.textMuted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.line
    }
}
