import QtQuick
import QtQuick.Controls
import Korvanta

// A modal form that does nothing about the focus when it closes: Escape dismisses it.
Popup {
    id: popup
    property KxModalRoute route
    property Item returnFocusTo: null
    modal: true
    focus: true
    width: 300
    height: 120
    closePolicy: Popup.CloseOnEscape
    onClosed: if (popup.route) popup.route.dismiss()

    KxOutlineButton {
        objectName: "plain-modal-button"
        label: "Đóng"
        size: KxButtonSize.Medium
        focus: true
        onPressed: popup.close()
    }
}
