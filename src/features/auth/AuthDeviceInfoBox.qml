import QtQuick
import Korvanta

// The note under the phone sign-in form about how many devices an account may use.
Rectangle {
    id: root
    objectName: "auth-device-info"

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: Theme.surfaceLow
    border.width: 1
    border.color: Theme.divider

    Row {
        id: row
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 10

        KxIcon {
            svg: KxIcons.phone
            size: 18
            color: Theme.textMuted
        }
        KxText {
            width: row.width - 28
            text: "Mỗi tài khoản dùng tối đa 3 thiết bị: 1 điện thoại, 1 TV, 1 máy tính. Đăng nhập trên TV: mở app trên TV, quét mã QR bằng điện thoại này."
            style: AuthText.small
            wrapMode: Text.Wrap
        }
    }
}
