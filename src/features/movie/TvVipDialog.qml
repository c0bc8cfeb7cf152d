import QtQuick
import Korvanta

// The TV VIP question over a dark barrier: a 560 wide card with the lock, the title and,
// with payments on, the buy button (focused) and "Để sau"; with payments off one "Đóng"
// (focused). Back closes it. `buy()` and `dismiss()` report the choice.
FocusScope {
    id: root
    objectName: "tv-vip-dialog"

    property bool payments: false
    property string buyLabel: "Lên VIP"
    signal buy()
    signal dismiss()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            event.accepted = true
            if (!event.isAutoRepeat)
                root.dismiss()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "#bf050806"
        MouseArea { anchors.fill: parent }
    }
    Rectangle {
        objectName: "tv-vip-card"
        anchors.centerIn: parent
        width: 560
        height: column.implicitHeight + 64
        radius: 24
        color: Theme.surface
        border.width: 1
        border.color: Theme.line

        Column {
            id: column
            x: 32; y: 32
            width: parent.width - 64
            spacing: 18

            KxIcon { svg: KxIcons.lock; size: 36; color: Theme.gold }
            KxText {
                width: parent.width
                text: "Cần VIP để xem và tải phim"
                style: KxTextStyles.dialogTitleTv
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                width: parent.width
                text: root.payments ? "VIP dùng chung cho điện thoại, TV và máy tính trên cùng tài khoản."
                                    : "Mua VIP trong app sắp mở"
                color: Theme.textLight
                font.pixelSize: 18
                wrapMode: Text.Wrap
            }
            KxFocusGroup {
                width: parent.width
                height: buttons.implicitHeight
                KxTvDialogButtonRow {
                    id: buttons
                    width: parent.width
                    KxTvButton {
                        objectName: "tv-vip-buy"
                        visible: root.payments
                        label: root.buyLabel
                        icon: KxIcons.crown
                        focus: root.payments
                        onPressed: root.buy()
                    }
                    KxTvButton {
                        objectName: "tv-vip-close"
                        label: root.payments ? "Để sau" : "Đóng"
                        focus: !root.payments
                        onPressed: root.dismiss()
                    }
                }
            }
        }
    }
}
