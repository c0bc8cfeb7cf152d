import QtQuick
import QtQuick.Controls
import Korvanta

// Controls a screen reader would read by their role alone, beside named and hidden ones.
Rectangle {
    color: Theme.background

    Column {
        x: 20
        y: 20
        spacing: 12

        Column {
            Accessible.role: Accessible.Pane
            Accessible.name: "Thanh công cụ"
            spacing: 8

            KxIconButton {
                icon: AuthIcons.lockKey
                onPressed: {}
            }
            KxIconButton {
                icon: AuthIcons.lockKey
                label: "Khóa"
                onPressed: {}
            }
            KxIconButton {
                visible: false
                icon: AuthIcons.lockKey
                onPressed: {}
            }
            KxTextField {
                width: 240
            }
        }
        CheckBox {
        }
        CheckBox {
            text: "Nhớ tôi"
        }
    }
}
