import QtQuick
import Korvanta

// The drop-down of preset security questions: one entry per question (its index is its
// value), then "Tự đặt câu hỏi…" (value -1). It shows `value` and changes nothing itself:
// a choice calls `changed(value)` and the form sets `value`.
KxComboBox {
    id: root
    objectName: "auth-question-picker"

    property var questions: []
    property int value: 0
    property string semanticsLabel: "Câu hỏi"

    signal changed(int value)

    QuestionPickerState {
        id: picker
        questions: root.questions
        value: root.value
    }

    implicitWidth: 320
    implicitHeight: 52
    label: root.semanticsLabel
    fontSize: 15
    sidePadding: 16
    radius: 12
    chevronSize: 18
    model: picker.entries
    textRole: "text"
    currentIndex: picker.currentIndex

    onActivated: (index) => {
        const chosen = picker.valueAt(index)
        // The shown entry follows `value` again, whatever the form does with the choice.
        root.currentIndex = Qt.binding(() => picker.currentIndex)
        if (chosen !== undefined)
            root.changed(chosen)
    }
}
