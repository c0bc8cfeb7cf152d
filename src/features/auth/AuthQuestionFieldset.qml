import QtQuick
import Korvanta

// The security question of a new account, in a bordered box whose legend sits in the top
// border: the preset picker, the own-question field while that entry is chosen, and the
// answer.
Item {
    id: root
    objectName: "auth-question-fieldset"

    required property AuthFormViewState formState
    property real fieldHeight: 50
    readonly property bool busy: formState.form.busy
    readonly property var errors: formState.form.fieldErrors

    signal submitRequested()

    function focusFirst() {
        picker.forceActiveFocus()
    }
    // The field of `key` ("question": the own question's field, or the picker while a
    // preset is chosen; "answer") takes the focus.
    function focusField(key) {
        if (key === "answer")
            answerField.input.forceActiveFocus(Qt.OtherFocusReason)
        else if (root.formState.ownQuestionSelected)
            ownQuestionField.input.forceActiveFocus(Qt.OtherFocusReason)
        else
            picker.forceActiveFocus(Qt.OtherFocusReason)
    }

    implicitHeight: legend.height / 2 + box.height

    Rectangle {
        id: box
        y: legend.height / 2
        width: parent.width
        height: content.implicitHeight
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: Theme.line

        Column {
            id: content
            x: 16
            width: parent.width - 32
            topPadding: legend.height / 2 + 10
            bottomPadding: 16
            spacing: 8

            KxText {
                text: "Câu hỏi"
                style: AuthText.label
                // The field below is named by it: read once, as the field's name.
                Accessible.ignored: true
            }
            QuestionPicker {
                id: picker
                width: parent.width
                height: root.fieldHeight
                questions: root.formState.questions
                value: root.formState.selectedQuestion
                fontSize: 15
                fillColor: Theme.surfaceLow
                enabled: !root.busy
                onChanged: (value) => root.formState.chooseQuestion(value)
            }
            KxTextField {
                id: ownQuestionField
                objectName: "auth-field-question"
                width: parent.width
                visible: root.formState.ownQuestionSelected
                semanticsLabel: "Câu hỏi tự đặt"
                hint: "Nhập câu hỏi của bạn"
                text: root.formState.ownQuestion
                enabled: !root.busy
                minHeight: root.fieldHeight
                radius: 12
                fillColor: Theme.surfaceLow
                errorText: root.errors["question"] || ""
                textInputAction: Qt.EnterKeyNext
                onChanged: (text) => root.formState.edit("question", text)
                onSubmitted: answerField.input.forceActiveFocus()
            }
            AuthErrorText {
                objectName: "auth-question-error"
                width: parent.width
                visible: !root.formState.ownQuestionSelected && text !== ""
                text: root.errors["question"] || ""
            }
            Item { width: 1; height: 4 }
            KxText {
                text: "Câu trả lời"
                style: AuthText.label
            }
            KxTextField {
                id: answerField
                objectName: "auth-field-answer"
                width: parent.width
                semanticsLabel: "Câu trả lời"
                hint: "Ít nhất 3 ký tự"
                text: root.formState.answer
                enabled: !root.busy
                minHeight: root.fieldHeight
                radius: 12
                fillColor: Theme.surfaceLow
                errorText: root.errors["answer"] || ""
                textInputAction: Qt.EnterKeyDone
                onChanged: (text) => root.formState.edit("answer", text)
                onSubmitted: root.submitRequested()
            }
            KxText {
                width: parent.width
                text: "Chọn câu trả lời người quen khó đoán, không có trên Facebook. Không phân biệt hoa thường và dấu."
                style: AuthText.note
                wrapMode: Text.Wrap
            }
        }
    }

    // The legend covers the border behind it.
    Rectangle {
        id: legend
        x: 12
        width: legendText.implicitWidth + 12
        height: legendText.implicitHeight
        color: Theme.background

        KxText {
            id: legendText
            objectName: "auth-question-legend"
            x: 6
            text: "Câu hỏi bí mật (dùng khi quên mật khẩu)"
            style: AuthText.small.weighted(700)
            color: Theme.gold
        }
    }
}
