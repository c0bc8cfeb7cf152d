import QtQuick
import Korvanta

// The fields and the submit button of the sign-in form, one autofill group: "name"
// (registering), "email", "password", then the question fieldset (registering) or the
// forgot link (signing in), the general error and the submit button.
Column {
    id: root
    objectName: "auth-form-fields"

    required property AuthFormViewState formState
    property real fieldHeight: 50
    property real submitHeight: 0
    readonly property bool busy: formState.form.busy
    readonly property var errors: formState.form.fieldErrors

    spacing: 16

    function submit() {
        root.formState.submit()
    }

    // While the form sends the focus waits on the busy submit button. A submit that fails
    // on a field takes the focus there: its error is its description, and the error line
    // under it an alert.
    Connections {
        target: root.formState
        function onSending() {
            submitButton.forceActiveFocus(Qt.OtherFocusReason)
        }
        function onFaultAt(key) {
            if (key === "name")
                nameField.input.forceActiveFocus(Qt.OtherFocusReason)
            else if (key === "email")
                emailField.input.forceActiveFocus(Qt.OtherFocusReason)
            else if (key === "password")
                passwordField.input.forceActiveFocus(Qt.OtherFocusReason)
            else
                fieldset.focusField(key)
        }
    }

    KxTextField {
        id: nameField
        objectName: "auth-field-name"
        property var autofillHints: ["name"]
        width: parent.width
        visible: !root.formState.isLogin
        label: "Tên hiển thị"
        hint: "Tên của bạn"
        text: root.formState.name
        enabled: !root.busy
        minHeight: root.fieldHeight
        radius: 12
        errorText: root.errors["name"] || ""
        textInputAction: Qt.EnterKeyNext
        onChanged: (text) => root.formState.edit("name", text)
        onSubmitted: emailField.input.forceActiveFocus()
    }

    KxTextField {
        id: emailField
        objectName: "auth-field-email"
        property var autofillHints: root.formState.emailAutofillHints
        width: parent.width
        label: "Email"
        hint: "ban@vidu.vn"
        text: root.formState.email
        keyboardHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        enabled: !root.busy
        minHeight: root.fieldHeight
        radius: 12
        errorText: root.errors["email"] || ""
        textInputAction: Qt.EnterKeyNext
        onChanged: (text) => root.formState.edit("email", text)
        onSubmitted: passwordField.input.forceActiveFocus()
    }

    KxTextField {
        id: passwordField
        objectName: "auth-field-password"
        property var autofillHints: root.formState.passwordAutofillHints
        width: parent.width
        label: "Mật khẩu"
        hint: "Ít nhất 8 ký tự"
        obscure: true
        text: root.formState.password
        enabled: !root.busy
        minHeight: root.fieldHeight
        radius: 12
        errorText: root.errors["password"] || ""
        textInputAction: root.formState.passwordSubmits ? Qt.EnterKeyDone : Qt.EnterKeyNext
        onChanged: (text) => root.formState.edit("password", text)
        onSubmitted: {
            if (root.formState.passwordSubmits)
                root.submit()
            else
                fieldset.focusFirst()
        }
    }

    AuthQuestionFieldset {
        id: fieldset
        width: parent.width
        visible: !root.formState.isLogin
        formState: root.formState
        fieldHeight: root.fieldHeight
        onSubmitRequested: root.submit()
    }

    Item {
        width: parent.width
        height: forgotLink.height
        visible: root.formState.isLogin

        KxTextButton {
            id: forgotLink
            objectName: "auth-forgot"
            anchors.right: parent.right
            label: "Quên mật khẩu?"
            height: 28
            padding: 0
            enabled: !root.busy
            onPressed: root.formState.openForgotPassword()
        }
    }

    AuthErrorText {
        width: parent.width
        visible: text !== ""
        text: root.formState.form.generalError
    }

    KxPrimaryButton {
        id: submitButton
        objectName: "auth-submit"
        label: root.formState.submitLabel
        size: KxButtonSize.Large
        expand: true
        height: root.submitHeight > 0 ? root.submitHeight : implicitHeight
        radius: root.submitHeight > 0 ? 12 : undefined
        loading: root.busy
        holdsFocusWhileLoading: true
        onPressed: root.submit()
    }
}
