import QtQuick
import QtQuick.Controls
import Korvanta

// The thanks after a paid donation, over a shade; "Đóng", Escape or a tap outside
// closes it, and `closed()` reports that. A dialog named by its title, its button
// focused and Tab kept on it; the focus goes back where it was once it closes.
Popup {
    id: popup
    objectName: "donate-thanks-dialog"

    property bool shown: false
    property string message: ""

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    modal: true
    dim: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width - 32 : 400, 400)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0

    Overlay.modal: Rectangle { color: "#B8050806" }
    background: Rectangle { radius: 16; color: Theme.surface; border.color: Theme.line }

    contentItem: KxFocusKeeper {
        implicitWidth: thanks.implicitWidth
        implicitHeight: thanks.implicitHeight
        Accessible.role: Accessible.Dialog
        Accessible.name: thanksTitle.text

        Column {
            id: thanks
            width: parent.width
            spacing: 14
            KxText {
                id: thanksTitle
                objectName: "donate-thanks-title"
                width: popup.availableWidth
                wrapMode: Text.Wrap
                style: KxTextStyles.sized(KxTextStyles.body, 18).weighted(700)
                color: Theme.cream
                text: "Đa tạ hạo hữu đã đóng góp cho tông môn KORVANTA"
                Accessible.role: Accessible.Heading
                Accessible.name: text
                // The donation's outcome, told once the dialog shows.
                KxAnnouncement { text: popup.opened ? parent.text + ". " + popup.message : "" }
            }
            KxText {
                objectName: "donate-thanks-text"
                width: popup.availableWidth
                wrapMode: Text.Wrap
                style: KxTextStyles.sized(KxTextStyles.body, 15)
                color: Theme.textLight
                text: popup.message
            }
            KxTextButton {
                objectName: "donate-thanks-close"
                anchors.right: parent.right
                label: "Đóng"
                height: 36
                padding: 10
                onPressed: popup.close()
            }
        }
    }
}
