import QtQuick
import QtQuick.Controls
import Korvanta

// A shop item's picture shown large with its title over a dimmed page; closes on a tap
// outside or Escape. `showShopItemZoom` opens it; `closed` tells when it is gone.
Popup {
    id: root
    objectName: "shop-item-zoom"

    property string imageUrl: ""
    property string title: ""

    function showShopItemZoom(image, itemTitle) {
        root.imageUrl = image ? image : ""
        root.title = itemTitle
        root.open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    dim: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Accessible.role: Accessible.Dialog
    Accessible.name: root.title

    background: Rectangle {
        radius: 16
        color: Theme.surface
    }

    contentItem: Column {
        spacing: 12
        KxNetworkImage {
            objectName: "shop-item-zoom-picture"
            visible: root.imageUrl !== ""
            width: 240
            height: 240
            url: root.imageUrl
            fit: KxBoxFit.Contain
            drawnWidth: 240
            semanticsLabel: root.title
        }
        Text {
            objectName: "shop-item-zoom-title"
            width: 240
            text: root.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.cream
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
        }
    }
}
