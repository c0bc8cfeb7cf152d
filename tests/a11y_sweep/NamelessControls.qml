import QtQuick
import QtQuick.Controls
import Korvanta

// Controls a screen reader would read by their role alone, beside named and hidden ones;
// then controls whose state the bus does not tell (a button holding its check box, a
// drop-down without its choice, a tab list without a selected tab, a tab whose first
// action only focuses it), each beside one that tells it.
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
        Row {
            spacing: 8
            // A row told as a button while its check box inside holds the state, beside
            // a row that is its check box.
            Rectangle {
                width: 90; height: 24
                Accessible.role: Accessible.Button
                Accessible.name: "Tự phát"
                Accessible.onPressAction: {}
                Rectangle {
                    width: 40; height: 20
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: "Tự phát"
                    Accessible.onToggleAction: {}
                }
            }
            Rectangle {
                width: 90; height: 24
                Accessible.role: Accessible.CheckBox
                Accessible.name: "Phụ đề"
                Accessible.checkable: true
                Accessible.onToggleAction: {}
            }
            ComboBox {
                id: bareBox
                width: 120
                model: ["Một", "Hai"]
                Accessible.name: "Phông chữ"
                contentItem: Text { text: bareBox.displayText }
            }
            KxComboBox {
                width: 120
                model: ["Một", "Hai"]
                label: "Cỡ chữ"
            }
        }
        Row {
            spacing: 8
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Không chọn"
            AccountTabButton {
                label: "Tổng quan"
                onActivate: {}
            }
            AccountTabButton {
                label: "Thiết bị"
                onActivate: {}
            }
        }
        Row {
            spacing: 8
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Một chọn"
            Rectangle {
                width: 60; height: 20
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTab
                Accessible.name: "Chỉ nhận tiêu điểm"
                Accessible.selectable: true
                Accessible.selected: true
                Accessible.onPressAction: {}
            }
            AccountTabButton {
                label: "Thanh toán"
                onActivate: {}
            }
        }
    }
}
