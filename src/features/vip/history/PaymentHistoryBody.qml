import QtQuick
import Korvanta

// The history of phone and desktop: a skeleton while loading, the error block, or the
// summary over the order cards (or the empty state), pulled down to refresh with the
// list kept meanwhile.
Item {
    id: root
    objectName: "payment-history-body"

    property bool desktop: false
    readonly property PaymentHistoryState history: historyState

    PaymentHistoryState {
        id: historyState
        view: root
    }
    Component.onCompleted: historyState.open()

    Column {
        objectName: "payment-history-loading"
        visible: historyState.historyView === "loading"
        x: 16
        y: 8
        width: parent.width - 32
        spacing: 10
        KxSkeleton { width: parent.width; height: 74; radius: 16 }
        Repeater {
            model: 4
            KxSkeleton { width: parent.width; height: 120; radius: 14 }
        }
    }

    KxErrorState {
        objectName: "payment-history-error"
        visible: historyState.historyView === "error"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
        icon: historyState.errorNetwork ? KxIcons.wifiOff : ""
        title: historyState.errorTitle
        message: historyState.errorMessage
        retryLabel: "Thử lại"
        onRetry: historyState.retry()
    }

    Flickable {
        id: scroll
        objectName: "payment-history-scroll"
        visible: historyState.historyView === "data"
        anchors.fill: parent
        contentWidth: width
        // One more than the height: the pull works on a short list too.
        contentHeight: Math.max(height + 1, list.implicitHeight + 24)
        clip: true

        Column {
            id: list
            x: 16
            y: 8
            width: scroll.width - 32
            spacing: 10

            PaymentVipSummary {
                width: parent.width
                history: historyState
            }
            Repeater {
                model: historyState.orders
                PaymentOrderCard {
                    required property var modelData
                    width: list.width
                    card: modelData
                }
            }
            KxEmptyState {
                objectName: "payment-history-empty"
                visible: historyState.orders.length === 0
                width: parent.width
                height: implicitHeight + 40
                layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
                icon: KxIcons.card
                title: "Chưa có giao dịch"
                message: "Các lần mua VIP của bạn sẽ hiện ở đây."
                actionLabel: historyState.canBuy ? "Mua VIP" : ""
                onAction: historyState.buy()
            }
        }
    }

    KxPullToRefresh {
        anchors.fill: scroll
        visible: scroll.visible
        flickable: scroll
        busy: historyState.refreshing
        onRefresh: historyState.refresh()
    }
}
