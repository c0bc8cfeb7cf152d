import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The drop-down of preset security questions: one entry per question (its index is its
// value), then "Tự đặt câu hỏi…" (value -1). It shows `value` and changes nothing itself:
// a choice calls `changed(value)` and the form sets `value`.
ComboBox {
    id: root
    objectName: "auth-question-picker"

    property var questions: []
    property int value: 0
    property real fontSize: 15
    property real sidePadding: 16
    property color fillColor: Theme.surface
    property string semanticsLabel: "Câu hỏi"

    signal changed(int value)

    QuestionPickerState {
        id: picker
        questions: root.questions
        value: root.value
    }

    implicitWidth: 320
    implicitHeight: 52
    leftPadding: root.sidePadding
    rightPadding: root.sidePadding
    model: picker.entries
    textRole: "text"
    currentIndex: picker.currentIndex
    font.family: Theme.fontFamily
    font.pixelSize: root.fontSize

    onActivated: (index) => {
        const chosen = picker.valueAt(index)
        // The shown entry follows `value` again, whatever the form does with the choice.
        root.currentIndex = Qt.binding(() => picker.currentIndex)
        if (chosen !== undefined)
            root.changed(chosen)
    }

    Accessible.name: root.semanticsLabel

    contentItem: Text {
        leftPadding: 0
        rightPadding: 26
        text: root.displayText
        color: Theme.cream
        font: root.font
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        Accessible.ignored: true
    }

    indicator: KxIcon {
        x: root.width - width - root.rightPadding
        y: (root.height - height) / 2
        svg: AuthIcons.chevronDown
        size: 18
        color: Theme.textMuted
    }

    background: Rectangle {
        radius: 12
        color: root.fillColor
        border.width: 1
        border.color: root.visualFocus ? Theme.gold : Theme.line
    }

    delegate: ItemDelegate {
        required property var modelData
        required property int index
        width: ListView.view ? ListView.view.width : root.width
        highlighted: root.highlightedIndex === index
        // Shown only with the list, so tearing a closed list down announces nothing.
        visible: root.popup.visible
        contentItem: Text {
            text: modelData.text
            color: Theme.cream
            font: root.font
            elide: Text.ElideRight
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        background: Rectangle {
            color: highlighted ? Theme.surfaceHigh : "transparent"
        }
        Accessible.name: modelData.text
    }

    popup.background: Rectangle {
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.line
    }
}
