import QtQuick
import QtQuick.Controls
import Korvanta

// The donor ranking, at most 420 × 520: the header with a close button over the list,
// which is loaded afresh at each opening.
Popup {
    id: popup
    objectName: "donate-ranking-dialog"

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width - 32 : 420, 420)
    height: Math.min(parent ? parent.height - 32 : 520, 520)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0

    Overlay.modal: Rectangle { color: "#B8050806" }
    background: Rectangle { radius: 16; color: Theme.surface; border.color: Theme.line }

    contentItem: Item {
        Item {
            id: header
            width: parent.width
            height: 56
            KxText {
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 76
                elide: Text.ElideRight
                style: KxTextStyles.sized(KxTextStyles.body, 17).weighted(700)
                color: Theme.cream
                text: "Bảng xếp hạng người đóng góp"
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxIconButton {
                objectName: "donate-ranking-close"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                icon: KxIcons.close
                label: "Đóng"
                size: 40
                iconSize: 20
                color: Theme.cream
                onPressed: popup.close()
            }
        }
        Loader {
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            active: popup.opened || popup.visible
            sourceComponent: DonateRankingList {}
        }
    }
}
