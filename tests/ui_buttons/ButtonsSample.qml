import QtQuick
import Korvanta

// Buttons for the behaviour tests.
Rectangle {
    id: root
    color: Theme.background

    property int presses: 0
    property bool loading: true

    Column {
        x: 30
        y: 30
        spacing: 16

        Row {
            spacing: 16
            KxPrimaryButton { objectName: "primary"; label: "Xem ngay"; icon: KxIcons.play; onPressed: root.presses++ }
            KxPrimaryButton { objectName: "loading"; label: "Đang gửi"; icon: KxIcons.play; loading: root.loading; onPressed: root.presses++ }
            KxPrimaryButton { objectName: "idle-loading"; label: "Tắt"; loading: true }
            KxSecondaryButton { objectName: "high"; label: "Chi tiết"; tone: KxSecondaryTone.High; onPressed: root.presses++ }
            KxTextButton { objectName: "text"; label: "Xoá"; destructive: true; height: 28; padding: 0; onPressed: root.presses++ }
        }
        Row {
            spacing: 16
            KxOutlineButton { objectName: "outline-medium"; label: "Bỏ qua"; onPressed: {} }
            KxOutlineButton { objectName: "outline-small"; label: "Bỏ qua"; size: KxButtonSize.Small; onPressed: {} }
            KxOutlineButton { objectName: "outline-large"; label: "Bỏ qua"; size: KxButtonSize.Large; strongBorder: true; onPressed: {} }
            KxSecondaryButton {
                objectName: "narrow"
                width: 130
                label: "Tiếp tục xem tập 12 của phần hai"
                onPressed: {}
            }
        }
        Item {
            objectName: "expand-frame"
            width: 400
            height: 44
            KxPrimaryButton { objectName: "expanded"; label: "Đăng nhập"; expand: true; onPressed: {} }
        }
        Row {
            spacing: 16
            KxIconButton { objectName: "icon-silent"; icon: KxIcons.search; onPressed: root.presses++ }
            KxIconButton { objectName: "icon-44"; icon: KxIcons.bell; label: "Thông báo"; showDot: true; onPressed: {} }
            KxIconButton { objectName: "icon-36"; icon: KxIcons.bell; label: "Thông báo"; size: 36; iconSize: 18; showDot: true; onPressed: {} }
            KxIconButton { objectName: "icon-none"; icon: KxIcons.settings; label: "Cài đặt" }
        }
        Row {
            spacing: 16
            KxTvButton { objectName: "tv-icon"; icon: KxIcons.play; semanticsLabel: "Phát"; onPressed: root.presses++ }
            KxTvButton { objectName: "tv-silent"; icon: KxIcons.heart; onPressed: {} }
            KxTvButton { objectName: "tv-label"; icon: KxIcons.play; label: "Phát"; onPressed: {} }
            KxTvButton { objectName: "tv-none"; label: "Không có" }
        }
    }
}
