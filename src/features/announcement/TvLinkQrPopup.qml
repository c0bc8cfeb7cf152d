import QtQuick
import QtQuick.Controls
import Korvanta

// A link to open on a phone, for TV where there is no browser: the QR code of the full
// address beside the title, a hint, the address in short form and "Đóng", which takes
// the focus. The terms page and the links of the configuration share this look.
Popup {
    id: popup

    property KxModalRoute route: null
    property string title: ""
    property string hint: ""
    property string address: ""
    property string shortAddress: ""
    property string panelLabel: ""
    property string qrLabel: ""
    property string closeKey: ""
    // The TV design scale's stretch around the asking view.
    property real designScale: 1

    scale: designScale
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: null
    width: parent ? Math.min(760, parent.width - 48) : 760
    height: panel.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0

    Overlay.modal: Rectangle {
        objectName: "tv-link-qr-barrier"
        color: Qt.rgba(0.02, 0.03, 0.024, 0.78)
    }

    contentItem: Rectangle {
        id: panel
        objectName: "tv-link-qr"
        implicitHeight: Math.max(qr.height, texts.implicitHeight) + 72
        radius: 24
        color: "#141C17"
        border.color: Theme.line
        border.width: 1
        Accessible.role: Accessible.Grouping
        Accessible.name: popup.panelLabel

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back) {
                popup.close()
                event.accepted = true
            }
        }

        TvQrBox {
            id: qr
            objectName: "tv-link-qr-box"
            x: 40
            y: 36
            size: 240
            radius: 20
            qrData: popup.address
            semanticsLabel: popup.qrLabel
        }

        Column {
            id: texts
            x: qr.x + qr.width + 36
            y: 36
            width: panel.width - x - 40
            spacing: 14

            Text {
                objectName: "tv-link-qr-title"
                width: parent.width
                text: popup.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 28
                font.weight: Font.ExtraBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                width: parent.width
                text: popup.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 16
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextEdit {
                objectName: "tv-link-qr-address"
                width: parent.width
                text: popup.shortAddress
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                color: Theme.gold
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.Bold
                activeFocusOnPress: false
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            KxTvButton {
                objectName: popup.closeKey
                label: "Đóng"
                semanticsLabel: label
                autofocus: true
                onPressed: popup.close()
            }
        }
    }

    Connections {
        target: popup.route
        function onAnsweredChanged() { popup.close() }
    }
    onClosed: if (popup.route) popup.route.dismiss()
}
