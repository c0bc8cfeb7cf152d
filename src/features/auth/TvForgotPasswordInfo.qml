import QtQuick
import Korvanta

// A forgotten password on TV: the answer and the new password are typed on a phone or
// computer; the TV then signs in by QR code.
TvAuthShell {
    id: root
    objectName: "tv-forgot-password-info"

    title: "Quên mật khẩu"
    message: "TV không gõ chữ tiện được. Hãy mở app KORVANTA trên điện thoại hoặc máy tính, chọn \"Quên mật khẩu\" và trả lời câu hỏi bí mật để đặt mật khẩu mới. Xong thì quay lại TV và đăng nhập bằng mã QR."

    TvAuthInfoState {
        id: actions
        view: root
    }

    // The page may sit in loaders that are no focus scopes of their own: the first
    // focus is taken, not only asked for.
    Component.onCompleted: qrButton.forceActiveFocus()

    supportLinks: Component {
        SupportLinks {
            title: "Không nhớ câu trả lời? Nhắn nhóm hỗ trợ:"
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
