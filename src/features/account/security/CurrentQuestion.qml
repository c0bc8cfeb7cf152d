import QtQuick
import Korvanta

// The question in use: "Câu hỏi đang dùng" over the question in a gold-bordered box, or
// "Chưa đặt câu hỏi bí mật" alone in a green-bordered one.
Rectangle {
    id: root
    objectName: "sq-current"

    property string question: ""
    readonly property bool hasQuestion: question !== ""

    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: Theme.background
    border.width: 1
    border.color: hasQuestion ? Theme.goldContainer : Theme.greenContainer

    Accessible.role: Accessible.StaticText
    Accessible.name: hasQuestion ? "Câu hỏi đang dùng: " + question : "Chưa đặt câu hỏi bí mật"

    Column {
        id: content
        x: 14
        y: 12
        width: root.width - 28
        spacing: 4

        KxText {
            width: parent.width
            text: root.hasQuestion ? "Câu hỏi đang dùng" : "Chưa đặt câu hỏi bí mật"
            style: KxTextStyles.sized(KxTextStyles.body, 12)
            color: Theme.textMuted
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        KxText {
            objectName: "sq-current-question"
            visible: root.hasQuestion
            width: parent.width
            text: root.question
            textFormat: Text.PlainText
            style: KxTextStyles.sized(KxTextStyles.body, 15)
            font.weight: Font.Bold
            lineHeight: 1.4 * font.pixelSize
            lineHeightMode: Text.FixedHeight
            color: Theme.cream
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
