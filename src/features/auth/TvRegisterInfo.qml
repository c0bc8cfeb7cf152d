import QtQuick
import Korvanta

// Registering on TV: a TV cannot type comfortably, so the page sends the user to a phone
// or computer and offers the TV sign-in by QR code.
TvAuthShell {
    id: root
    objectName: "tv-register-info"

    title: "Đăng ký tài khoản"
    message: "TV không gõ chữ tiện được. Hãy mở app KORVANTA trên điện thoại hoặc máy tính, chọn Đăng ký để tạo tài khoản. Sau đó quay lại TV, chọn \"Đăng nhập bằng mã QR\" và quét mã bằng điện thoại đã đăng nhập."

    TvAuthInfoState {
        id: actions
        view: root
    }

    // The page may sit in loaders that are no focus scopes of their own: the first
    // focus is taken, not only asked for.
    Component.onCompleted: qrButton.forceActiveFocus()

    supportLinks: Component {
        SupportLinks {
            title: "Cần hỗ trợ? Nhắn nhóm hỗ trợ:"
            card: true
        }
    }

    KxTvButton {
        id: qrButton
        objectName: "auth-tv-qr-login"
        label: "Đăng nhập bằng mã QR"
        icon: KxIcons.qr
        focus: true
        onPressed: actions.openQrSignIn()
    }
    KxTvButton {
        objectName: "auth-back"
        label: "Quay lại"
        onPressed: root.requestBack()
    }
}
