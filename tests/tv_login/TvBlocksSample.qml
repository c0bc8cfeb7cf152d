import QtQuick
import Korvanta

// The TV building blocks on a page: a QR panel (its data and placeholder), two status
// lines and a button row, on the design canvas.
Rectangle {
    id: root
    color: Theme.background

    property string qrData: ""
    property bool busy: true
    // A box of another size for the canvas; the window's own while not positive.
    property real boxWidth: 0
    property real boxHeight: 0

    TvScaledCanvas {
        objectName: "canvas"
        width: root.boxWidth > 0 ? root.boxWidth : root.width
        height: root.boxHeight > 0 ? root.boxHeight : root.height

        Item {
            objectName: "canvas-child"
            anchors.fill: parent

            TvQrBox {
                objectName: "qr-box"
                x: 80
                y: 120
                size: 340
                radius: 24
                color: "#FFFFFF"
                qrData: root.qrData
                semanticsLabel: "Mã QR đăng nhập"
                placeholder: Component {
                    KxSpinner {
                        objectName: "qr-spinner"
                        size: 36
                        color: Theme.gold
                        semanticsLabel: "Đang tải"
                    }
                }
            }

            Column {
                x: 500
                y: 140
                width: 700
                spacing: 24

                KxText {
                    text: "Đăng nhập trên TV"
                    style: KxTextStyles.sized(KxTextStyles.pageHeading, 34)
                }
                TvStatusLine {
                    objectName: "status-icon-busy"
                    text: "Mất kết nối, đang thử lại…"
                    icon: KxIcons.wifiOff
                    iconColor: Theme.coral
                    busy: root.busy
                }
                TvStatusLine {
                    objectName: "status-busy"
                    text: "Đang chờ xác nhận trên điện thoại"
                    busy: root.busy
                }
                TvActions {
                    objectName: "actions"
                    width: 700
                    KxTvButton { objectName: "action-new-code"; label: "Lấy mã mới"; icon: KxIcons.refresh; focus: true; onPressed: {} }
                    KxTvButton { objectName: "action-back"; label: "Quay lại"; onPressed: {} }
                }
            }
        }
    }
}
