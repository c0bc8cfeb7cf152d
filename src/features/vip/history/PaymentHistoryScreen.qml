import QtQuick
import Korvanta

// "/lich-su-thanh-toan": the phone page under its top bar, the desktop page under its
// title at most 760 wide, TvPaymentHistoryView on TV.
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
                    KxText {
                        id: title
                        objectName: "payment-history-title"
                        x: 16
                        y: 24
                        style: KxTextStyles.sized(KxTextStyles.pageHeading, 26)
                        font.weight: Font.ExtraBold
                        color: Theme.cream
                        text: "Lịch sử thanh toán"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    PaymentHistoryBody {
                        anchors.top: title.bottom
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
