import QtQuick
import Korvanta

// "/lich-su-thanh-toan": the phone page under its top bar, the desktop page under its
// back button and title at most 760 wide, TvPaymentHistoryView on TV.
Item {
    id: root
    objectName: "payment-history-screen"

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            Rectangle {
                color: Theme.background
                KxTopBar {
                    id: topBar
                    width: parent.width
                    title: "Lịch sử thanh toán"
                    onBack: body.history.back()
                }
                PaymentHistoryBody {
                    id: body
                    anchors.top: topBar.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    desktop: false
                }
            }
        }
        desktop: Component {
            Rectangle {
                color: Theme.background
                Item {
                    width: Math.min(760, parent.width)
                    height: parent.height
                    anchors.horizontalCenter: parent.horizontalCenter
                    // Back as on the neighbouring account pages: there is no top bar here.
                    KxIconButton {
                        id: back
                        objectName: "payment-history-back"
                        x: 16
                        y: 20
                        size: 40
                        radius: 10
                        icon: KxIcons.back
                        label: "Quay lại"
                        onPressed: body.history.back()
                    }
                    KxText {
                        id: title
                        objectName: "payment-history-title"
                        x: back.x + back.width + 12
                        width: parent.width - x - 16
                        anchors.verticalCenter: back.verticalCenter
                        elide: Text.ElideRight
                        style: KxTextStyles.sized(KxTextStyles.pageHeading, 26)
                        font.weight: Font.ExtraBold
                        color: Theme.cream
                        text: "Lịch sử thanh toán"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    PaymentHistoryBody {
                        id: body
                        anchors.top: back.bottom
                        anchors.topMargin: 16
                        anchors.bottom: parent.bottom
                        width: parent.width
                        desktop: true
                    }
                }
            }
        }
        tv: Component { TvPaymentHistoryView {} }
    }
}
