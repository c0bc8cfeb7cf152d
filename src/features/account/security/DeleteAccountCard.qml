import QtQuick
import Korvanta

// The account-deletion card: the note, the password that confirms it, the error notice
// and the coral "Xóa tài khoản" (across the card on the phone, at the right on desktop).
AccountCard {
    id: root

    readonly property DeleteAccountCardState cardState: card

    title: "Xóa tài khoản"

    DeleteAccountCardState {
        id: card
        view: root
        onFieldCleared: password.text = ""
    }

    function submit() {
        root.forceActiveFocus()
        card.submit(password.text)
    }

    AccountNote {
        text: "Xóa tài khoản KORVANTA và dữ liệu trong app. Có 30 ngày để đổi ý."
    }
    AccountField {
        id: password
        formStyle: root.formStyle
        label: "Nhập mật khẩu để xác nhận"
        fieldKey: "delete-account-password"
        obscure: true
        errorText: card.fieldError
        textInputAction: Qt.EnterKeyDone
        enabled: !card.busy
        onChanged: card.fieldEdited()
        onSubmitted: root.submit()
    }
    AccountNotice {
        visible: card.formError !== ""
        success: false
        message: card.formError
    }
    Item {
        implicitHeight: button.implicitHeight
        KxButtonBase {
            id: button
            objectName: "delete-account-submit"
            anchors.right: parent.right
            width: root.formStyle.desktop ? implicitWidth : parent.width
            expand: !root.formStyle.desktop
            size: KxButtonSize.Medium
            fontSize: 14
            label: "Xóa tài khoản"
            loading: card.busy
            enabled: !card.busy
            colors: KxButtonColorSets.make({ background: Theme.coral,
                                             foreground: Theme.cream,
                                             activeBackground: Theme.coralDark,
                                             activeForeground: Theme.cream })
            fontWeight: 700
            padding: root.formStyle.desktop ? 20 : undefined
            radius: root.formStyle.desktop ? 11 : 12
            onPressed: root.submit()
        }
    }
}
