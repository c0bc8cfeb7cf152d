import QtQuick
import Korvanta

// The change-password card: current and new password (and the repeat with
// `withConfirm`), notices, and the submit button.
AccountCard {
    id: root

    property bool withConfirm: false
    readonly property ChangePasswordFormState formState: form

    title: "Đổi mật khẩu"

    ChangePasswordFormState {
        id: form
        withConfirm: root.withConfirm
        onFieldsCleared: {
            current.text = ""
            next.text = ""
            confirm.text = ""
        }
        // While the change goes out the focus waits on the busy submit button, then goes
        // where the outcome takes it.
        onSending: submitButton.button.forceActiveFocus(Qt.OtherFocusReason)
        // The field at fault takes the focus; its error is its description and an alert.
        onFaultAt: (key) => {
            const field = key === "current" ? current : key === "next" ? next : confirm
            field.field.input.forceActiveFocus(Qt.OtherFocusReason)
        }
    }

    function submit() {
        form.submit(current.text, next.text, confirm.text)
    }

    AccountField {
        id: current
        formStyle: root.formStyle
        label: "Mật khẩu hiện tại"
        fieldKey: "chpw-current"
        obscure: true
        errorText: form.currentError
        textInputAction: Qt.EnterKeyNext
        enabled: !form.busy
        onChanged: form.fieldEdited("current")
        onSubmitted: next.field.input.forceActiveFocus()
    }
    AccountField {
        id: next
        formStyle: root.formStyle
        label: "Mật khẩu mới"
        hint: "Ít nhất 8 ký tự"
        fieldKey: "chpw-next"
        obscure: true
        errorText: form.nextError
        textInputAction: root.withConfirm ? Qt.EnterKeyNext : Qt.EnterKeyDone
        enabled: !form.busy
        onChanged: form.fieldEdited("next")
        onSubmitted: root.withConfirm ? confirm.field.input.forceActiveFocus() : root.submit()
    }
    AccountField {
        id: confirm
        visible: root.withConfirm
        formStyle: root.formStyle
        label: "Nhập lại"
        fieldKey: "chpw-confirm"
        obscure: true
        errorText: form.confirmError
        textInputAction: Qt.EnterKeyDone
        enabled: !form.busy
        onChanged: form.fieldEdited("confirm")
        onSubmitted: root.submit()
    }
    AccountNote {
        visible: root.withConfirm
        text: "Đổi xong, các thiết bị khác bị đăng xuất."
    }
    AccountNotice {
        visible: form.success !== ""
        success: true
        message: form.success
    }
    AccountNotice {
        visible: form.message !== ""
        success: false
        message: form.message
        action: form.signInAgain ? signInAgainButton : null
    }
    AccountSubmitButton {
        id: submitButton
        formStyle: root.formStyle
        label: "Đổi mật khẩu"
        buttonKey: "chpw-submit"
        busy: form.busy
        onPressed: root.submit()
    }

    Component {
        id: signInAgainButton
        KxTextButton {
            objectName: "chpw-sign-in-again"
            label: "Đăng nhập lại"
            height: 28
            padding: 0
            onPressed: form.signOut()
        }
    }
}
