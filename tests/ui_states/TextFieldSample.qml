import QtQuick
import Korvanta

// The text field in its usual forms, one under the other, with what their callbacks
// received kept for the test.
Rectangle {
    id: root
    color: Theme.background

    property var changes: []
    property var submits: []

    Column {
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 18

        KxTextField {
            objectName: "field-email"
            width: parent.width
            label: "Email"
            hint: "ban@vidu.vn"
            minHeight: 48
            keyboardHints: Qt.ImhEmailCharactersOnly
            textInputAction: Qt.EnterKeyNext
            onSubmitted: (text) => root.submits = root.submits.concat([text])
        }
        KxTextField {
            objectName: "field-password"
            width: parent.width
            label: "Mật khẩu"
            hint: "Ít nhất 8 ký tự"
            obscure: true
            showClear: true
            text: "matkhau123"
        }
        KxTextField {
            objectName: "field-search"
            width: parent.width
            hint: "Tìm phim, diễn viên…"
            semanticsLabel: "Tìm kiếm"
            prefixIcon: KxIcons.search
            showClear: true
            minHeight: 40
            fillColor: Theme.surfaceLow
            onChanged: (text) => root.changes = root.changes.concat([text])
        }
        KxTextField {
            objectName: "field-error"
            width: parent.width
            label: "Tên hiển thị"
            text: "a"
            errorText: "Tên phải có ít nhất 2 ký tự."
            maxLength: 60
            minHeight: 44
        }
        KxTextField {
            objectName: "field-empty-error"
            width: parent.width
            label: "Ghi chú"
            errorText: ""
            minHeight: 50
            radius: 10
        }
        KxTextField {
            objectName: "field-disabled"
            width: parent.width
            label: "Thiết bị"
            text: "Máy của tôi"
            showClear: true
            enabled: false
        }
    }
}
