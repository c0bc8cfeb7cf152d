import QtQuick
import Korvanta

// Where the QR code would stand: a dark square (radius 16) with a grey icon above a
// centred text.
Rectangle {
    id: root
    objectName: "payment-qr-placeholder"

    property real size: 232
    property string text: ""
    property string icon: KxIcons.qr

    width: size
    height: size
    radius: 16
    color: Theme.surfaceHigh

    Column {
        anchors.centerIn: parent
        width: root.size - 32
        spacing: 12

        KxIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            svg: root.icon
            size: 40
            color: Theme.textMuted
        }
        KxText {
            objectName: "payment-qr-placeholder-text"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.text
            color: Theme.textSynopsis
            style: KxTextStyles.body
        }
    }
}
