import QtQuick
import Korvanta

// A phone sign-in page frame with two blocks and a footer, and a question picker.
Item {
    id: root

    property QtObject router: null
    property real maxWidth: 420
    property int questionValue: 2
    property var picked: []

    AuthPage {
        objectName: "page"
        anchors.fill: parent
        router: root.router
        padding: 24
        gap: 16
        maxWidth: root.maxWidth
        footer: Component {
            Rectangle { objectName: "footer"; implicitHeight: 40; color: Theme.surface }
        }

        Rectangle { objectName: "block-a"; height: 100; color: Theme.surfaceHigh }
        QuestionPicker {
            questions: ["Tên trường tiểu học?", "Món ăn yêu thích?", "Thú cưng đầu tiên?", "Thành phố sinh ra?",
                        "Tên người bạn thân nhất?", "Bộ phim đầu tiên bạn xem?", "Biệt danh hồi nhỏ?"]
            value: root.questionValue
            fillColor: Theme.surface
            onChanged: (value) => root.picked = root.picked.concat([value])
        }
        AuthErrorText { text: "Email hoặc mật khẩu chưa đúng." }
    }
}
