import QtQuick
import QtQuick.Controls
import Korvanta

// The centre's preferences on TV: the panel centred over a dark veil, in a focus keeper
// that brings the remote's focus back inside (checked every 400 ms). Back, Escape or
// "Đóng" close it.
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
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    Overlay.modal: Rectangle {
        objectName: "tv-notification-prefs-veil"
        color: "#C7050806"
    }

    onClosed: {
        if (popup.route)
            popup.route.dismiss()
        if (popup.returnFocusTo)
            popup.returnFocusTo.forceActiveFocus()
    }

    contentItem: KxFocusKeeper {
        objectName: "tv-notification-prefs-dialog"
        recheckInterval: 400
        focus: true
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back) {
                popup.close()
                event.accepted = true
            }
        }
        TvNotificationPrefsPanel {
            anchors.centerIn: parent
            onClose: popup.close()
        }
    }
}
