import QtQuick
import Korvanta

// The payment history on TV: the back button and the title, then the body of the
// provider's state, its first control taking the focus: the summary first, then the
// orders two by two.
TvScaledCanvas {
    id: root
    objectName: "tv-payment-history-view"

    readonly property PaymentHistoryState history: historyState

    PaymentHistoryState {
        id: historyState
        view: root
    }
    Component.onCompleted: historyState.open()

    Rectangle {
        anchors.fill: parent
        color: Theme.background

        KxFocusGroup {
            anchors.fill: parent

            Row {
                id: header
                x: 48
                y: 32
                spacing: 18
                KxTvButton {
                    objectName: "tv-payment-history-back"
                    icon: KxIcons.back
                    semanticsLabel: "Quay lại"
                    onPressed: historyState.back()
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Lịch sử thanh toán"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 30
                    font.weight: 800
                    color: Theme.cream
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            Loader {
                id: body
                x: 48
                y: header.y + header.height + 24
                width: parent.width - 96
                height: parent.height - y - 24
                sourceComponent: historyState.historyView === "loading" ? loadingBody
                               : historyState.historyView === "error" ? errorBody : dataBody
            }
        }
    }

    Component {
        id: loadingBody
        TvInitialFocus {
            objectName: "tv-payment-history-loading"
            Column {
                width: body.width
                spacing: 18
                KxSkeleton { width: parent.width; height: 90; radius: 16 }
                Row {
                    spacing: 18
                    KxSkeleton { width: (body.width - 18) / 2; height: 170; radius: 14 }
                    KxSkeleton { width: (body.width - 18) / 2; height: 170; radius: 14 }
                }
            }
        }
    }

    Component {
        id: errorBody
        TvInitialFocus {
            objectName: "tv-payment-history-error"
            KxErrorState {
                anchors.centerIn: parent
                width: Math.min(implicitWidth, body.width)
                layout: FormFactor.Tv
                icon: historyState.errorNetwork ? KxIcons.wifiOff : ""
                title: historyState.errorTitle
                message: historyState.errorMessage
                retryLabel: "Thử lại"
                onRetry: historyState.retry()
            }
        }
    }

    Component {
        id: dataBody
        TvInitialFocus {
            objectName: "tv-payment-history-data"
            ListView {
                id: list
                width: body.width
                height: body.height
                spacing: 18
                clip: false
                model: historyState.tvRows.length + 1
                delegate: Item {
                    required property int index
                    width: list.width
                    height: index === 0 ? summary.height + 2 : rowItem.height + 4
                    KxTvFocusable {
                        id: summary
                        objectName: "tv-payment-history-summary"
                        visible: index === 0
                        width: parent.width
                        height: visible ? summaryBox.implicitHeight : 0
                        focusScale: 1.01
                        ringRadius: 16
                        semanticsLabel: "VIP hết hạn " + historyState.vipExpiry
                        onFocusedChanged: if (focused) list.positionViewAtIndex(0, ListView.Contain)
                        PaymentVipSummary {
                            id: summaryBox
                            width: parent.width
                            history: historyState
                            captionSize: 16
                            valueSize: 24
                        }
                    }
                    Row {
                        id: rowItem
                        visible: index > 0
                        spacing: 18
                        readonly property var line: index > 0 ? historyState.tvRows[index - 1] : null
                        Repeater {
                            model: rowItem.line ? [rowItem.line.left, rowItem.line.right] : []
                            Item {
                                required property var modelData
                                width: (list.width - 18) / 2
                                height: orderCard.height
                                TvPaymentOrderCard {
                                    id: orderCard
                                    visible: modelData >= 0
                                    width: parent.width
                                    card: modelData >= 0 ? historyState.orders[modelData] : ({})
                                    onFocusedChanged: if (focused) list.positionViewAtIndex(index, ListView.Contain)
                                }
                            }
                        }
                    }
                }
                footer: Item {
                    width: list.width
                    height: historyState.orders.length === 0 ? empty.implicitHeight + 40 : 0
                    KxEmptyState {
                        id: empty
                        objectName: "tv-payment-history-empty"
                        visible: historyState.orders.length === 0
                        y: 20
                        width: parent.width
                        layout: FormFactor.Tv
                        icon: KxIcons.card
                        title: "Chưa có giao dịch"
                        message: "Các lần mua VIP của bạn sẽ hiện ở đây."
                        actionLabel: historyState.canBuy ? "Mua VIP" : ""
                        onAction: historyState.buy()
                    }
                }
            }
        }
    }
}
