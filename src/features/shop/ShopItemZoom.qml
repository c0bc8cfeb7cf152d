import QtQuick
import QtQuick.Controls
import Korvanta

// A shop item shown large over a dark shade: its picture (or, without one, its title)
// zoomable from 1 to 4 times and pannable, then the title, an optional subtitle and
// description, label–value rows and "Đóng". A tap outside, Escape or Back closes it.
// `showShopItemZoom` opens it; `closed` tells when it is gone, and the focus goes back
// to `returnFocusTo`.
Popup {
    id: root
    objectName: "shop-item-zoom"

    property string imageUrl: ""
    property string title: ""
    property string subtitle: ""
    property string description: ""
    // Maps of "label" and "value".
    property var details: []
    // The control that opened it, which takes the focus back once it has closed.
    property Item returnFocusTo: null

    readonly property real shortestSide: parent ? Math.min(parent.width, parent.height) : 0
    readonly property real side: ShopZoomRules.side(shortestSide)
    readonly property string shownDescription: description.trim()

    function showShopItemZoom(image, itemTitle, itemDescription, itemDetails, itemSubtitle) {
        root.imageUrl = image ? image : ""
        root.title = itemTitle ? itemTitle : ""
        root.description = itemDescription ? itemDescription : ""
        root.details = itemDetails ? itemDetails : []
        root.subtitle = itemSubtitle ? itemSubtitle : ""
        zoom.reset()
        root.open()
    }

    onClosed: if (root.returnFocusTo) root.returnFocusTo.forceActiveFocus(Qt.PopupFocusReason)

    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    padding: 12
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(side + 40, parent.width - 40) : 0
    height: parent ? Math.min(column.implicitHeight + topPadding + bottomPadding, parent.height - 48) : 0
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.max(24, Math.round((parent.height - height) / 2)) : 0
    Overlay.modal: Rectangle {
        objectName: "shop-item-zoom-barrier"
        color: Theme.scrim
    }
    background: Rectangle {
        radius: 16
        color: Theme.surface
    }

    ZoomController {
        id: zoom
        maxScale: 4
    }

    contentItem: Flickable {
        objectName: "shop-item-zoom-scroll"
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Back) {
                root.close()
                event.accepted = true
            }
        }

        Column {
            id: column
            width: parent.width
            spacing: 12

            Rectangle {
                objectName: "shop-item-zoom-box"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(root.side, parent.width)
                height: width
                radius: 12
                color: Theme.surfaceHigh
                clip: true
                ZoomableImage {
                    objectName: "shop-item-zoom-image"
                    anchors.fill: parent
                    controller: zoom
                    url: root.imageUrl
                    label: root.title
                    drawnWidth: 900
                    content: root.imageUrl === "" ? titleInBox : null
                }
            }
            Text {
                objectName: "shop-item-zoom-title"
                width: parent.width
                text: root.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.gold
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.ExtraBold
            }
            Text {
                objectName: "shop-item-zoom-subtitle"
                visible: root.subtitle !== ""
                width: parent.width
                text: root.subtitle
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
            Text {
                objectName: "shop-item-zoom-description"
                visible: root.shownDescription !== ""
                width: parent.width
                text: root.shownDescription
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.5
                color: Theme.textLight
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            Repeater {
                model: root.details
                delegate: ShopCardLine {
                    required property var modelData
                    width: column.width
                    label: modelData.label
                    value: modelData.value
                    valueColor: Theme.cream
                    semiBold: true
                }
            }
            Rectangle {
                objectName: "shop-item-zoom-close"
                width: parent.width
                height: 40
                radius: 12
                color: Theme.surfaceHigh
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "Đóng"
                Accessible.onPressAction: root.close()
                Keys.onReturnPressed: root.close()
                Keys.onEnterPressed: root.close()
                Text {
                    anchors.centerIn: parent
                    text: "Đóng"
                    color: Theme.cream
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                }
                TapHandler { onTapped: root.close() }
            }
        }
    }

    Component {
        id: titleInBox
        Item {
            Text {
                objectName: "shop-item-zoom-box-title"
                anchors.centerIn: parent
                width: parent.width - 24
                text: root.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.gold
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: Font.Bold
            }
        }
    }
}
