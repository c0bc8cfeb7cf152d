import QtQuick
import Korvanta

// The hub's TV sign-in link: a gold QR icon and its text inside a dashed frame.
AccountDashedBox {
    id: root
    objectName: "account-tv-link"

    signal activate()

    radius: 12
    height: 46

    KxTvFocusable {
        width: root.width
        ringRadius: 12
        semanticsLabel: "Đăng nhập TV: nhập mã hiện trên TV"
        onActivate: root.activate()

        Item {
            implicitWidth: root.width
            implicitHeight: 46
            KxIcon {
                id: qr
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.qr
                size: 22
                color: Theme.gold
            }
            KxText {
                x: qr.x + qr.width + 12
                width: parent.width - x - 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Đăng nhập TV: nhập mã hiện trên TV"
                style: KxTextStyles.itemTitle
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
        }
    }
}
