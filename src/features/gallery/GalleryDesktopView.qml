import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The desktop viewer: title bar, the stage between 96 px margins holding its arrows,
// the centred toolbar, the key hints and the thumbnail strip.
Rectangle {
    id: root

    required property MovieGalleryState gallery

    objectName: "gallery-desktop"
    color: "#0b0c0c"

    Item {
        id: titleBar
        x: 28
        width: root.width - 56
        height: 64

        Row {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 56
            spacing: 10
            KxText {
                objectName: "gallery-title"
                width: Math.min(implicitWidth, parent.width - counterText.implicitWidth - badge.implicitWidth - 24)
                text: root.gallery.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 20
                font.weight: Font.Bold
                color: Theme.cream
            }
            KxText {
                id: counterText
                objectName: "gallery-counter"
                anchors.verticalCenter: parent.verticalCenter
                text: "(" + root.gallery.counter + ")"
                font.pixelSize: 15
                color: Theme.textMuted
            }
            GalleryBadge {
                id: badge
                objectName: "gallery-badge"
                anchors.verticalCenter: parent.verticalCenter
                text: root.gallery.badge
                fontSize: 12
            }
        }
        GalleryCloseButton {
            filled: true
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            onPressed: root.gallery.close()
        }
    }

    GalleryStage {
        id: stage
        y: titleBar.height
        width: root.width
        height: root.height - titleBar.height - bottom.height
        gallery: root.gallery
        sideMargin: 96
        arrowSize: 52
        arrowIconSize: 26
        arrowInset: 28
        arrowColor: Qt.rgba(1, 1, 1, 0.08)
    }

    component WBtn: KxIconButton {
        size: 46
        iconSize: 22
        radius: 12
        background: Qt.rgba(1, 1, 1, 0.08)
    }
    component KeyCap: Rectangle {
        property string text: ""
        width: Math.max(22, capText.implicitWidth + 10)
        height: 22
        radius: 5
        color: "#1b1d1c"
        border.color: Qt.rgba(1, 1, 1, 0.15)
        border.width: 1
        KxText { id: capText; anchors.centerIn: parent; text: parent.text; font.pixelSize: 11; font.weight: Font.Bold; color: Theme.cream }
    }
    component KeyNote: KxText { font.pixelSize: 12; color: Theme.textMuted }
    component Dot: KxText { text: "·"; font.pixelSize: 12; color: Theme.textFaint }

    Column {
        id: bottom
        y: root.height - height
        width: root.width
        spacing: 12
        bottomPadding: 16

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            WBtn { objectName: "gallery-tool-previous"; icon: root.gallery.icons.chevronLeft; label: "Ảnh trước"; onPressed: root.gallery.previous() }
            WBtn { objectName: "gallery-tool-next"; icon: KxIcons.chevronRight; label: "Ảnh sau"; onPressed: root.gallery.next() }
            Item { width: 12; height: 1 }
            WBtn { icon: root.gallery.icons.rotateLeft; label: "Xoay trái"; onPressed: root.gallery.rotateLeft() }
            WBtn { icon: root.gallery.icons.rotateRight; label: "Xoay phải"; onPressed: root.gallery.rotateRight() }
            WBtn { icon: root.gallery.icons.flipH; label: "Lật ngang"; onPressed: root.gallery.flipHorizontal() }
            WBtn { icon: root.gallery.icons.flipV; label: "Lật dọc"; onPressed: root.gallery.flipVertical() }
            Item { width: 12; height: 1 }
            WBtn { icon: root.gallery.icons.zoomOut; label: "Thu nhỏ"; onPressed: root.gallery.zoomOut() }
            WBtn { icon: root.gallery.icons.zoomIn; label: "Phóng to"; onPressed: root.gallery.zoomIn() }
            WBtn { icon: root.gallery.icons.reset; label: "Đặt lại"; onPressed: root.gallery.reset() }
            Item { width: 12; height: 1 }
            KxTvFocusable {
                id: download
                objectName: "gallery-download"
                signal pressed()
                actionSignal: "pressed"
                onActivate: pressed()
                onPressed: root.gallery.save()
                autofocus: false
                ringRadius: 12
                semanticsLabel: "Tải xuống"
                Rectangle {
                    implicitWidth: downloadRow.implicitWidth + 32
                    implicitHeight: 46
                    radius: 12
                    color: Theme.gold
                    Row {
                        id: downloadRow
                        anchors.centerIn: parent
                        spacing: 8
                        KxIcon { svg: KxIcons.download; size: 20; color: Theme.inkOnGold }
                        KxText { text: "Tải xuống"; font.weight: Font.Bold; font.pixelSize: 14; color: Theme.inkOnGold; Accessible.ignored: true }
                    }
                }
            }
        }

        // One line: at the desktop's narrowest width it still fits.
        Row {
            objectName: "gallery-key-hints"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            KeyCap { text: "←" }
            KeyCap { text: "→" }
            KeyNote { text: "Đổi ảnh" }
            Dot {}
            KeyCap { text: "+" }
            KeyCap { text: "−" }
            KeyNote { text: "Phóng to / thu nhỏ" }
            Dot {}
            KeyCap { text: "R" }
            KeyNote { text: "Xoay phải" }
            Dot {}
            KeyCap { text: "0" }
            KeyNote { text: "Đặt lại" }
            Dot {}
            KeyCap { text: "Esc" }
            KeyNote { text: "Đóng" }
        }

        GalleryThumbs {
            x: 28
            width: root.width - 56
            thumbHeight: 80
            gap: 10
            gallery: root.gallery
        }
    }
}
