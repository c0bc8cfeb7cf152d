import QtQuick
import Korvanta

// The order's QR code on a white square (radius 16, margin 12), edge to edge; the text
// "Không vẽ được mã QR" when the payload gives no code. One image for screen readers.
Rectangle {
    id: root
    objectName: "payment-qr-box"

    property string payload: ""
    property real size: 232

    width: size
    height: size
    radius: 16
    color: "#FFFFFF"

    Accessible.role: Accessible.Graphic
    Accessible.name: "Mã QR chuyển khoản PayOS"

    TvQrCode {
        id: code
        objectName: "payment-qr"
        x: 12
        y: 12
        width: root.size - 24
        height: width
        darkColor: "#000000"
        text: root.payload
        Accessible.ignored: true
    }

    KxText {
        objectName: "payment-qr-failed"
        visible: code.modules === 0
        anchors.centerIn: parent
        width: root.size - 24
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Không vẽ được mã QR"
        color: "#333333"
        style: KxTextStyles.body
        Accessible.ignored: true
    }
}
