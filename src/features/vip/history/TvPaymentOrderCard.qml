import QtQuick
import Korvanta

// One order on TV: the phone card in larger type, focusable without an action, growing
// by 2 % with the gold ring while focused.
KxTvFocusable {
    id: root
    objectName: "tv-payment-order-card"

    property var card: ({})

    focusScale: 1.02
    ringRadius: 14
    ringWidth: 4
    semanticsLabel: card.label || ""
    implicitHeight: box.implicitHeight

    PaymentOrderCard {
        id: box
        width: root.width
        card: root.card
        titleSize: 20
        rowSize: 16
        elideChip: true
    }
}
