import QtQuick
import Korvanta

// The security-question step: a dialog card over an imitation of the home page (phone)
// or a scrim (desktop) that sets the question, its answer and, only when nothing
// remembered it, the current password. On TV the question is set elsewhere and the
// account checked again.
FocusScope {
    id: root
    objectName: "security-question-screen"

    property string screen: "SecurityQuestionScreen"

    SecurityQuestionState {
        id: step
        view: root
    }
    PresetQuestions {
        id: presets
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component { QuestionPage { desktop: false } }
        desktop: Component { QuestionPage { desktop: true } }
        tv: tvPage
    }

    component QuestionPage: AuthBackScope {
        id: page
        property bool desktop: false

        Rectangle {
            anchors.fill: parent
            color: Theme.background
        }

        // The imitation of the home page: not pressable, not read out.
        Column {
            objectName: "auth-fake-home"
            visible: !page.desktop
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 16
            Accessible.ignored: true
            enabled: false

            KxLogo {
                fontSize: 22
            }
            Rectangle {
                width: parent.width
                height: 200
                radius: 16
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#5b2a86" }
                    GradientStop { position: 1; color: "#0f2a1c" }
                }
            }
            Row {
                spacing: 10
                Repeater {
                    model: 3
                    Rectangle {
                        width: 110
                        height: 150
                        radius: 12
                        color: Theme.surfaceHigh
                    }
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.barrier
        }

        Flickable {
            id: flick
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height, card.height + 32)
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds

            Rectangle {
                id: card
                objectName: "auth-security-dialog"
                width: page.desktop ? Math.min(388, flick.width - 32) : flick.width - 32
                x: (flick.width - width) / 2
                y: Math.max(16, (flick.height - height) / 2)
                height: cardColumn.implicitHeight + 2 * 22
                radius: 20
                color: Theme.surface
                border.width: 1
                border.color: Theme.line

                Accessible.role: Accessible.Dialog
                Accessible.name: "Đặt câu hỏi bí mật"

                // The step's only way on: the focus stays on the card's controls.
                KxFocusKeeper {
                    anchors.fill: parent
                    focus: true

                    Column {
                        id: cardColumn
                        x: 22
                        y: 22
                        width: card.width - 44
                        spacing: 12

                        Rectangle {
                            width: 48
                            height: 48
                            radius: 14
                            color: Theme.goldContainer
                            KxIcon {
                                anchors.centerIn: parent
                                svg: AuthIcons.lockKey
                                size: 24
                                color: Theme.gold
                            }
                        }
                        KxText {
                            width: parent.width
                            text: "Đặt câu hỏi bí mật"
                            style: AuthText.dialogHeading
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        KxText {
                            width: parent.width
                            text: "App không còn gửi email lấy lại mật khẩu. Nếu quên mật khẩu, bạn sẽ trả lời câu hỏi này để đặt mật khẩu mới."
                            style: AuthText.body155
                            color: Theme.textLight
                            wrapMode: Text.Wrap
                        }
                        KxText {
                            text: "Câu hỏi"
                            style: AuthText.label
                            Accessible.ignored: true
                        }
                        QuestionPicker {
                            width: parent.width
                            height: 48
                            fontSize: 14
                            fillColor: Theme.background
                            questions: presets.questions
                            value: step.selected
                            enabled: !step.form.busy
                            onChanged: (value) => step.choose(value)
                        }
                        KxTextField {
                            id: ownQuestion
                            objectName: "auth-field-question"
                            width: parent.width
                            visible: step.selected === -1
                            hint: "Nhập câu hỏi của bạn"
                            semanticsLabel: "Câu hỏi tự đặt"
                            errorText: step.form.fieldErrors["question"] || ""
                            minHeight: 48
                            fillColor: Theme.background
                            enabled: !step.form.busy
                            textInputAction: Qt.EnterKeyNext
                            onChanged: step.form.fieldEdited("question")
                        }
                        AuthErrorText {
                            objectName: "auth-question-error"
                            width: parent.width
                            visible: step.selected !== -1 && text !== ""
                            text: step.form.fieldErrors["question"] || ""
                        }
                        KxText {
                            text: "Câu trả lời"
                            style: AuthText.label
                            Accessible.ignored: true
                        }
                        KxTextField {
                            id: answer
                            objectName: "auth-field-answer"
                            width: parent.width
                            hint: "Ít nhất 3 ký tự"
                            semanticsLabel: "Câu trả lời"
                            errorText: step.form.fieldErrors["answer"] || ""
                            minHeight: 48
                            fillColor: Theme.background
                            enabled: !step.form.busy
                            textInputAction: step.askPassword ? Qt.EnterKeyNext : Qt.EnterKeyDone
                            onChanged: step.form.fieldEdited("answer")
                            onSubmitted: step.askPassword ? password.input.forceActiveFocus() : page.save()
                        }
                        AccountNote {
                            width: parent.width
                            text: "Chọn câu trả lời người quen khó đoán. Đổi lại được trong Tài khoản › Bảo mật."
                        }
                        KxText {
                            visible: step.askPassword
                            text: "Mật khẩu hiện tại"
                            style: AuthText.label
                            Accessible.ignored: true
                        }
                        KxTextField {
                            id: password
                            objectName: "auth-field-password"
                            width: parent.width
                            visible: step.askPassword
                            obscure: true
                            semanticsLabel: "Mật khẩu hiện tại"
                            errorText: step.form.fieldErrors["password"] || ""
                            minHeight: 48
                            fillColor: Theme.background
                            enabled: !step.form.busy
                            keyboardHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                            textInputAction: Qt.EnterKeyDone
                            onChanged: step.form.fieldEdited("password")
                            onSubmitted: page.save()
                        }
                        AuthErrorText {
                            width: parent.width
                            visible: text !== ""
                            text: step.form.generalError
                        }
                        KxPrimaryButton {
                            objectName: "auth-submit"
                            width: parent.width
                            height: 50
                            expand: true
                            label: "Lưu và tiếp tục"
                            loading: step.form.busy
                            onPressed: page.save()
                        }
                        Item {
                            width: parent.width
                            height: 36
                            KxTextButton {
                                objectName: "auth-logout"
                                anchors.horizontalCenter: parent.horizontalCenter
                                height: 36
                                padding: 10
                                label: "Đăng xuất"
                                colors: KxButtonColorSets.make({ foreground: Theme.textMuted, activeForeground: Theme.cream })
                                enabled: !step.form.busy
                                onPressed: step.logout()
                            }
                        }
                    }
                }
            }
        }

        function save() {
            step.save(presets.questions, ownQuestion.text, answer.text, password.text)
        }
    }

    Component {
        id: tvPage
        TvAuthShell {
            icon: AuthIcons.lockKey
            title: "Cần đặt câu hỏi bí mật"
            message: "Tài khoản này chưa có câu hỏi bí mật để lấy lại mật khẩu. TV không gõ chữ tiện được: hãy mở app KORVANTA trên điện thoại hoặc máy tính, đăng nhập và vào Tài khoản › Bảo mật để đặt câu hỏi. Xong thì chọn \"Tôi đã đặt, kiểm tra lại\"."
            notice: step.tvNotice

            KxTvButton {
                objectName: "auth-tv-recheck"
                label: step.form.busy ? "Đang kiểm tra…" : "Tôi đã đặt, kiểm tra lại"
                focus: true
                autofocus: true
                enabled: !step.form.busy
                onPressed: step.recheck()
            }
            KxTvButton {
                objectName: "auth-logout"
                label: "Đăng xuất"
                enabled: !step.form.busy
                onPressed: step.logout()
            }
        }
    }
}
