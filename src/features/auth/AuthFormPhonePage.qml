import QtQuick
import Korvanta

// The phone page of the sign-in form: the round back button, header, mode tabs, the signed-out notice, the form
// and, when signing in, the support links with the device note at the bottom.
AuthPage {
    id: root
    objectName: "auth-form-phone"

    required property AuthFormViewState formState

    gap: 24
    footer: root.formState.isLogin ? deviceNote : null
    // A window has no system back button: the page offers its own, as on the desktop.
    backButton: true
    onBackPressed: root.formState.leave()

    Component {
        id: deviceNote
        AuthDeviceInfoBox {}
    }

    Column {
        objectName: "auth-header"
        // Clear of the back button above it.
        topPadding: 72 - root.padding
        spacing: 12

        KxLogo { fontSize: 30 }
        KxText {
            objectName: "auth-heading"
            width: parent.width
            text: root.formState.phoneHeading
            style: AuthText.heading
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        KxText {
            width: parent.width
            text: "Dùng chung tài khoản với website korvanta. Gói VIP đang có vẫn giữ nguyên."
            style: AuthText.body
            wrapMode: Text.Wrap
        }
    }

    AuthModeTabs { formState: root.formState }

    AuthSignedOutNotice {
        visible: root.formState.signedOutNotice !== ""
        message: root.formState.signedOutNotice
    }

    AuthFormFields {
        formState: root.formState
        fieldHeight: 50
    }

    SupportLinks {
        visible: root.formState.isLogin && shown
        height: visible ? implicitHeight : 0
        title: "Cần giúp đăng nhập? Nhắn nhóm hỗ trợ:"
    }
}
