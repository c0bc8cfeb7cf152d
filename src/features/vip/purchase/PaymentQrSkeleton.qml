import QtQuick
import Korvanta

// The order card while it loads: two pulsing lines above a square of `size`.
Column {
    id: root
    objectName: "payment-qr-skeleton"

    property real size: 232

    spacing: 12
    Accessible.role: Accessible.Indicator
    Accessible.name: "Đang tải đơn thanh toán"

    KxSkeleton {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 90
        height: 14
        radius: 6
    }
    KxSkeleton {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 160
        height: 34
        radius: 8
    }
    KxSkeleton {
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.size
        height: root.size
        radius: 16
    }
}
