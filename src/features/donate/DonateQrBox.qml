import QtQuick
import Korvanta

// A payment's QR code for a phone to scan: the code of `qrData` drawn `size` square on
// white with a 12-pixel white margin; nothing at all without data.
Rectangle {
    id: root

    property string qrData: ""
    property real size: 240
    property string semanticsLabel: ""

    visible: root.qrData !== ""
    width: size + 24
    height: size + 24
    color: "#FFFFFF"

    Accessible.role: Accessible.Graphic
    Accessible.name: root.semanticsLabel

    TvQrCode {
        objectName: "payment-qr-code"
        x: 12
        y: 12
        width: root.size
        height: root.size
        text: root.qrData
        Accessible.ignored: true
    }
}
