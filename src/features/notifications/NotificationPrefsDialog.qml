import QtQuick
import QtQuick.Controls
import Korvanta

// The centre's preferences dialog on phone and desktop: at most 420 wide, 16 from the
// window's sides and 24 from its top and bottom. Its close button, Escape or a tap
// outside closes it; the focus then goes back to the control that opened it.
Popup {
    id: popup

    property KxModalRoute route: null
    property Item returnFocusTo: null

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: null
    width: parent ? Math.min(420, parent.width - 32) : 420
    height: parent ? Math.min(box.implicitHeight, parent.height - 48) : box.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(24, Math.round((parent.height - height) / 2)) : 0

    Overlay.modal: Rectangle {
        objectName: "notification-prefs-barrier"
        color: "#BF050806"
    }

    onClosed: {
        if (popup.route)
            popup.route.dismiss()
        if (popup.returnFocusTo)
            popup.returnFocusTo.forceActiveFocus()
    }

    // A dialog named by its heading; the focus stays inside it and starts on its first
    // control, never on the dialog itself.
    contentItem: KxFocusKeeper {
        id: box
        objectName: "notification-prefs-dialog"
        implicitHeight: panel.implicitHeight + 48
        recheckInterval: 400
        Accessible.role: Accessible.Dialog
        Accessible.name: "Nhận thông báo"

        Rectangle {
            anchors.fill: parent
            radius: 20
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
        }
        NotificationPrefsPanel {
            id: panel
            x: 24
            y: 24
            width: parent.width - 48
        }
        KxIconButton {
            objectName: "notification-prefs-close"
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 18
            icon: KxIcons.close
            label: "Đóng"
            size: 40
            iconSize: 20
            color: Theme.cream
            onPressed: popup.close()
        }
    }
}
