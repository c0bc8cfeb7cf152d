import QtQuick
import Korvanta

// The security-question card: while the question information loads, placeholders; when
// it failed, the error state with "Thử lại"; else the explanation, the question in use,
// the picker with the own-question field, the answer, the current password, notices and
// "Lưu câu hỏi bí mật".
AccountCard {
    id: root

    readonly property SecurityQuestionFormState formState: form

    title: "Câu hỏi bí mật"

    SecurityQuestionFormState {
        id: form
        view: root
        onOwnQuestionFilled: (text) => { custom.text = text }
        onFieldsCleared: {
            answer.text = ""
            password.text = ""
        }
    }
    Component.onCompleted: form.open()

    // The focus waits on the busy submit button while the form sends, then goes where
    // the outcome takes it.
    function submit() {
        submitButton.button.forceActiveFocus(Qt.OtherFocusReason)
        form.submit(custom.text, answer.text, password.text)
    }

    Column {
        objectName: "sq-loading"
        visible: form.phase === "loading"
        spacing: root.formStyle.gap
        Accessible.role: Accessible.StaticText
        Accessible.name: "Đang tải câu hỏi bí mật"

        KxSkeleton { width: parent.width; height: 48; radius: root.formStyle.fieldRadius }
        KxSkeleton { width: parent.width; height: root.formStyle.fieldHeight; radius: root.formStyle.fieldRadius }
        KxSkeleton { width: parent.width; height: root.formStyle.fieldHeight; radius: root.formStyle.fieldRadius }
    }

    KxErrorState {
        objectName: "sq-error"
        visible: form.phase === "error"
        height: visible ? implicitHeight : 0
        layout: root.formStyle.desktop ? FormFactor.Desktop : FormFactor.Phone
        title: form.errorTitle
        message: form.errorDetail
        icon: form.errorOffline ? KxIcons.wifiOff : ""
        onRetry: form.retry()
    }

    Column {
        objectName: "sq-form"
        visible: form.phase === "data"
        spacing: root.formStyle.gap

        AccountNote {
            width: parent.width
            text: "App không còn gửi email lấy lại mật khẩu. Nếu quên mật khẩu, bạn sẽ trả lời câu hỏi này để đặt mật khẩu mới."
        }
        CurrentQuestion {
            width: parent.width
            question: form.currentQuestion
        }
        Column {
            width: parent.width
            spacing: 6
            KxText {
                width: parent.width
                text: "Câu hỏi"
                style: root.formStyle.labelStyle
                Accessible.ignored: true
            }
            QuestionPicker {
                objectName: "sq-picker"
                width: parent.width
                height: root.formStyle.fieldHeight
                questions: form.presets
                value: form.selected
                fontSize: 14
                sidePadding: 14
                fillColor: Theme.background
                semanticsLabel: "Câu hỏi"
                onChanged: (value) => form.choose(value)
            }
        }
        AccountField {
            id: custom
            width: parent.width
            visible: form.ownQuestion
            formStyle: root.formStyle
            label: "Câu hỏi tự đặt"
            hint: "Nhập câu hỏi của bạn"
            fieldKey: "sq-custom"
            errorText: form.questionError
            textInputAction: Qt.EnterKeyNext
            maxLength: 200
            enabled: !form.busy
            onChanged: form.fieldEdited("question")
            onSubmitted: answer.field.input.forceActiveFocus()
        }
        AccountNotice {
            width: parent.width
            visible: form.questionNotice !== ""
            success: false
            message: form.questionNotice
        }
        AccountField {
            id: answer
            width: parent.width
            formStyle: root.formStyle
            label: "Câu trả lời"
            hint: "Ít nhất 3 ký tự"
            fieldKey: "sq-answer"
            errorText: form.answerError
            textInputAction: Qt.EnterKeyNext
            maxLength: 200
            enabled: !form.busy
            onChanged: form.fieldEdited("answer")
            onSubmitted: password.field.input.forceActiveFocus()
        }
        AccountNote {
            width: parent.width
            text: "Không phân biệt hoa thường và dấu. Chọn câu trả lời người quen khó đoán."
        }
        AccountField {
            id: password
            width: parent.width
            formStyle: root.formStyle
            label: "Mật khẩu hiện tại"
            fieldKey: "sq-password"
            obscure: true
            errorText: form.currentError
            textInputAction: Qt.EnterKeyDone
            enabled: !form.busy
            onChanged: form.fieldEdited("current")
            onSubmitted: root.submit()
        }
        AccountNotice {
            width: parent.width
            visible: form.success !== ""
            success: true
            message: form.success
        }
        AccountNotice {
            width: parent.width
            visible: form.message !== ""
            success: false
            message: form.message
        }
        AccountSubmitButton {
            id: submitButton
            width: parent.width
            formStyle: root.formStyle
            label: "Lưu câu hỏi bí mật"
            buttonKey: "sq-submit"
            busy: form.busy
            onPressed: root.submit()
        }
    }
}
