import QtQuick
import Korvanta

// The phone viewer: top bar with the counter, badge and title; the stage with its
// arrows, zoom pill and hint; seven tools; the thumbnail strip.
Rectangle {
    id: root

    required property MovieGalleryState gallery

    objectName: "gallery-phone"
    color: "black"

    Item {
        id: topBar
        width: root.width
        height: 60

        GalleryCloseButton {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            onPressed: root.gallery.close()
        }
        Column {
            x: 60
            width: root.width - 120
            anchors.verticalCenter: parent.verticalCenter
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: badge.visible ? 6 : 0
                KxText {
                    objectName: "gallery-counter"
                    text: root.gallery.counter
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    color: Theme.cream
                }
                GalleryBadge {
                    id: badge
                    objectName: "gallery-badge"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.gallery.badge
                }
            }
            KxText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.gallery.title
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                color: Theme.textMuted
            }
        }
    }

    GalleryStage {
        id: stage
        y: topBar.height
        width: root.width
        height: root.height - topBar.height - tools.height - thumbs.height - 12
        gallery: root.gallery

        Column {
            objectName: "gallery-hint"
            x: 16
            width: parent.width - 32
            y: parent.height - 12 - height
            spacing: 8
            KxText {
                objectName: "gallery-hint-text"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.gallery.hint
                font.pixelSize: 12
                color: Theme.textMuted
            }
            Rectangle {
                objectName: "gallery-hint-reset"
                visible: root.gallery.zoomed
                anchors.horizontalCenter: parent.horizontalCenter
                height: 44
                width: resetRow.implicitWidth + 32
                radius: 22
                color: Theme.gold
                Accessible.role: Accessible.Button
                Accessible.name: "Đặt lại"
                Accessible.onPressAction: root.gallery.reset()
                Row {
                    id: resetRow
                    anchors.centerIn: parent
                    spacing: 8
                    KxIcon { svg: root.gallery.icons.reset; size: 20; color: Theme.inkOnGold }
                    KxText { text: "Đặt lại"; font.weight: Font.Bold; color: Theme.inkOnGold; Accessible.ignored: true }
                }
                TapHandler { onTapped: root.gallery.reset() }
            }
        }
    }

    Row {
        id: tools
        y: stage.y + stage.height
        width: root.width
        height: 56
        Repeater {
            model: [
                { label: "Xoay trái", icon: root.gallery.icons.rotateLeft, act: "rotateLeft" },
                { label: "Xoay phải", icon: root.gallery.icons.rotateRight, act: "rotateRight" },
                { label: "Lật ngang", icon: root.gallery.icons.flipH, act: "flipHorizontal" },
                { label: "Lật dọc", icon: root.gallery.icons.flipV, act: "flipVertical" },
                { label: "Phóng to", icon: root.gallery.icons.zoomIn, act: "zoomIn" },
                { label: "Lưu ảnh", icon: KxIcons.download, act: "save" },
                { label: "Đặt lại", icon: root.gallery.icons.reset, act: "reset" }
            ]
            delegate: GalleryTool {
                required property var modelData
                width: tools.width / 7
                height: tools.height
                icon: modelData.icon
                label: modelData.label
                onPressed: root.gallery[modelData.act]()
            }
        }
    }

    GalleryThumbs {
        id: thumbs
        y: tools.y + tools.height + 4
        width: root.width
        thumbHeight: 52
        gap: 6
        gallery: root.gallery
    }
}
