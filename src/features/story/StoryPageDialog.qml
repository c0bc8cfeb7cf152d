import QtQuick
import QtQuick.Controls
import Korvanta

// "Tới trang (1–P)": a number field filled with the current page; "Đi" (or submitting
// the field) answers its text, "Hủy" answers nothing.
Popup {
    id: popup
    objectName: "story-page-dialog"

    property KxModalRoute route: null
    property int page: 1
    property int pages: 1

    modal: true
    dim: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width - 32 : 360, 360)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    onClosed: if (route) route.dismiss()

    function go() {
        if (popup.route)
            popup.route.answer(field.text)
        popup.close()
    }

    Overlay.modal: Rectangle { color: "#B8050806" }
    background: Rectangle { radius: 14; color: "#141C17"; border.color: "#2A3A2F" }

    // A dialog named by its title; the focus starts on the field and stays among its
    // controls.
    contentItem: KxFocusKeeper {
        id: keeper
        objectName: "story-page-dialog-body"
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        Accessible.role: Accessible.Dialog
        Accessible.name: heading.text
        Column {
            id: column
            width: parent.width
            spacing: 16
            KxText {
                id: heading
                text: "Tới trang (1–" + popup.pages + ")"
                style: StoryText.style(17, Theme.cream, 0, Font.Bold)
                labelFor: keeper
            }
            KxTextField {
                id: field
                objectName: "story-page-input"
                width: parent.width
                text: String(popup.page)
                semanticsLabel: "Số trang"
                autofocus: true
                keyboardHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
                onSubmitted: popup.go()
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                KxTextButton {
                    label: "Hủy"
                    onPressed: popup.close()
                }
                KxTextButton {
                    objectName: "story-page-go"
                    label: "Đi"
                    onPressed: popup.go()
                }
            }
        }
    }
}
