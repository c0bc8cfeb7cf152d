import QtQuick
import Korvanta

// The forgotten-password wizard's page: back button, logo mark, step bar and the current
// step's blocks. A back key on steps 2 and 3 steps back instead of closing the page.
AuthPage {
    id: root
    objectName: "forgot-password-page"

    required property ForgotPasswordState wizard
    readonly property bool busy: wizard.form.busy
    readonly property var errors: wizard.form.fieldErrors

    gap: 20
    footer: Component {
        KxText {
            objectName: "forgot-footer-note"
            text: "Đổi mật khẩu xong, mọi thiết bị khác đang đăng nhập sẽ bị đăng xuất và nhận thông báo."
            style: AuthText.note
            color: Theme.textFaint
            wrapMode: Text.Wrap
        }
    }

    Keys.priority: Keys.BeforeItem
    Keys.onPressed: (event) => {
        if (!event.isAutoRepeat && root.wizard.backKey(event.key, event.modifiers))
            event.accepted = true
    }

    Item {
        height: 44
        KxIconButton {
            objectName: "auth-back"
            icon: KxIcons.back
            label: "Quay lại"
            background: Theme.surface
            onPressed: root.wizard.back()
        }
    }

    Item {
        height: 72
        KxLogoMark {
            size: 72
            radius: 16
            semanticsLabel: "KORVANTA"
        }
    }

    ForgotStepBar {
        labels: root.wizard.stepLabels
        step: root.wizard.step
        spokenLabel: root.wizard.stepBarLabel
    }

    Loader {
        objectName: "forgot-step-content"
        sourceComponent: root.wizard.step === 1 ? emailStep : root.wizard.step === 2 ? answerStep : passwordStep
    }

    Component {
        id: emailStep
        Column {
            objectName: "forgot-step-email"
            spacing: 16

            KxText {
                width: parent.width
                text: "Quên mật khẩu"
                style: AuthText.headingBold
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                width: parent.width
                text: "Nhập email đã đăng ký. Bạn sẽ trả lời câu hỏi bí mật đã đặt để lấy lại tài khoản."
                style: AuthText.body155
                wrapMode: Text.Wrap
            }
            KxTextField {
                objectName: "auth-field-email"
                property var autofillHints: ["email", "username"]
                width: parent.width
                label: "Email"
                hint: "ban@vidu.vn"
                text: root.wizard.email
                keyboardHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                enabled: !root.busy
                errorText: root.errors["email"] || ""
                textInputAction: Qt.EnterKeyDone
                onChanged: (text) => root.wizard.edit("email", text)
                onSubmitted: root.wizard.toStep2()
            }
            AuthErrorText {
                width: parent.width
                visible: text !== ""
                text: root.wizard.form.generalError
            }
            KxPrimaryButton {
                objectName: "auth-submit"
                label: "Tiếp tục"
                size: KxButtonSize.Large
                expand: true
                loading: root.busy
                onPressed: root.wizard.toStep2()
            }
        }
    }

    Component {
        id: answerStep
        Column {
            objectName: "forgot-step-answer"
            spacing: 16

            KxText {
                width: parent.width
                text: "Trả lời câu hỏi bí mật"
                style: AuthText.headingBold
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Rectangle {
                width: parent.width
                implicitHeight: questionText.implicitHeight + 28
                radius: 12
                color: Theme.surfaceLow
                border.width: 1
                border.color: Theme.line

                KxText {
                    id: questionText
                    objectName: "auth-forgot-question"
                    x: 14
                    y: 14
                    width: parent.width - 28
                    text: root.wizard.question
                    style: KxTextStyles.sized(AuthText.body, 16).weighted(700)
                    wrapMode: Text.Wrap
                }
            }
            Column {
                width: parent.width
                spacing: 6
                KxTextField {
                    objectName: "auth-field-answer"
                    width: parent.width
                    label: "Câu trả lời"
                    text: root.wizard.answer
                    errorText: root.wizard.answerError
                    textInputAction: Qt.EnterKeyDone
                    onChanged: (text) => root.wizard.edit("answer", text)
                    onSubmitted: root.wizard.toStep3()
                }
                KxText {
                    width: parent.width
                    text: "Không phân biệt chữ hoa, chữ thường và dấu."
                    style: AuthText.note
                    wrapMode: Text.Wrap
                }
            }
            KxPrimaryButton {
                objectName: "auth-submit"
                label: "Tiếp tục"
                size: KxButtonSize.Large
                expand: true
                onPressed: root.wizard.toStep3()
            }
            KxText {
                width: parent.width
                text: "Không nhớ câu trả lời, hoặc tài khoản cũ chưa đặt câu hỏi? Nhắn hỗ trợ ở nhóm Facebook/Zalo, kèm mã đơn PayOS gần nhất để quản trị xác minh."
                style: AuthText.small
                wrapMode: Text.Wrap
            }
            SupportLinks {}
        }
    }

    Component {
        id: passwordStep
        Column {
            objectName: "forgot-step-password"
            spacing: 16

            KxText {
                width: parent.width
                text: "Đặt mật khẩu mới"
                style: AuthText.headingBold
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                width: parent.width
                text: root.wizard.newPasswordLead
                style: AuthText.body155
                wrapMode: Text.Wrap
            }
            KxTextField {
                id: newPassword
                objectName: "auth-field-password"
                property var autofillHints: ["newPassword"]
                width: parent.width
                label: "Mật khẩu mới"
                hint: "Ít nhất 8 ký tự"
                obscure: true
                text: root.wizard.password
                enabled: !root.busy
                errorText: root.errors["password"] || ""
                textInputAction: Qt.EnterKeyNext
                onChanged: (text) => root.wizard.edit("password", text)
                onSubmitted: repeatField.input.forceActiveFocus()
            }
            KxTextField {
                id: repeatField
                objectName: "auth-field-password2"
                property var autofillHints: ["newPassword"]
                width: parent.width
                label: "Nhập lại mật khẩu mới"
                obscure: true
                text: root.wizard.password2
                enabled: !root.busy
                errorText: root.errors["password2"] || ""
                textInputAction: Qt.EnterKeyDone
                onChanged: (text) => root.wizard.edit("password2", text)
                onSubmitted: root.wizard.reset()
            }
            AuthErrorText {
                width: parent.width
                visible: text !== ""
                text: root.wizard.form.generalError
            }
            KxPrimaryButton {
                objectName: "auth-submit"
                label: "Đổi mật khẩu và đăng nhập"
                size: KxButtonSize.Large
                expand: true
                loading: root.busy
                onPressed: root.wizard.reset()
            }
            Item {
                width: parent.width
                height: restartButton.height
                KxTextButton {
                    id: restartButton
                    objectName: "auth-restart"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: "Xem lại từ đầu"
                    height: 36
                    padding: 10
                    enabled: !root.busy
                    onPressed: root.wizard.restart()
                }
            }
        }
    }
}
