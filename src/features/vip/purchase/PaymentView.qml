import QtQuick
import Korvanta

// One order's page: the header with "Thanh toán" above the order body, the error view,
// or the success view once paid. On desktop at most 480 wide, at the top centre.
Item {
    id: root
    objectName: "payment-view"

    property PaymentPageState payment
    property bool desktop: false
    readonly property string phase: payment ? payment.phase : "loading"

    // Toasts float above the phone page's buttons at the bottom (with 8 between), not over them.
    Binding {
        target: root.payment
        property: "toastClearance"
        value: !root.desktop && body.visible && actions.visible
               ? Math.max(0, root.height - (body.y + actions.y - body.contentY)) - 16 + 8
               : 0
    }

    Item {
        id: frame
        width: root.desktop ? Math.min(480, root.width) : root.width
        height: root.height
        x: (root.width - width) / 2

        PaymentSuccessView {
            visible: root.phase === "paid"
            anchors.fill: parent
            anchors.margins: 20
            anchors.topMargin: 48
            thanks: root.payment.paidThanks
            rows: root.payment.paidRows
            doneLabel: root.payment.doneLabel
            shopShown: root.payment.shopShown
            onDone: root.payment.back(true)
            onOpenShop: root.payment.openShop()
        }

        KxTopBar {
            id: header
            objectName: "payment-header"
            visible: root.phase !== "paid"
            width: parent.width
            title: "Thanh toán"
            onBack: root.payment.back(false)
        }

        Flickable {
            id: errorBody
            visible: root.phase === "error"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: Math.max(height, errorState.implicitHeight)
            clip: true

            KxErrorState {
                id: errorState
                objectName: "payment-error"
                width: parent.width
                height: Math.max(errorBody.height, implicitHeight)
                layout: FormFactor.Phone
                title: root.payment.errorTitle
                message: root.payment.errorMessage
                icon: root.payment.errorIsNetwork ? KxIcons.wifiOff : KxIcons.alert
                retryLabel: root.payment.errorAction
                onRetry: root.payment.runErrorAction()
            }
        }

        Flickable {
            id: body
            visible: root.phase !== "error" && root.phase !== "paid"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: Math.max(height, content.implicitHeight + actions.height + 56)
            clip: true

            Column {
                id: content
                x: 20
                y: 12
                width: body.width - 40
                spacing: 16

                PaymentQrSkeleton {
                    visible: root.payment.loading
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 232
                }

                Rectangle {
                    objectName: "payment-card"
                    visible: !root.payment.loading
                    width: parent.width
                    height: card.implicitHeight + 40
                    radius: 18
                    color: Theme.surface

                    Column {
                        id: card
                        y: 20
                        width: parent.width
                        spacing: 12

                        KxText {
                            objectName: "payment-plan-title"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: root.payment.planTitle
                            color: Theme.textMuted
                            style: KxTextStyles.body
                        }
                        KxText {
                            objectName: "payment-amount"
                            visible: text !== ""
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: root.payment.amountText
                            color: Theme.gold
                            style: KxTextStyles.sized(KxTextStyles.pageHeading, 30)
                        }
                        PaymentQrBox {
                            visible: root.payment.showQr
                            anchors.horizontalCenter: parent.horizontalCenter
                            size: 232
                            payload: root.payment.qrPayload
                        }
                        PaymentQrPlaceholder {
                            visible: !root.payment.showQr
                            anchors.horizontalCenter: parent.horizontalCenter
                            size: 232
                            text: root.payment.placeholderText
                            icon: root.payment.placeholderAlert ? KxIcons.alert : KxIcons.qr
                        }
                        KxText {
                            visible: root.payment.showQr
                            width: parent.width - 32
                            anchors.horizontalCenter: parent.horizontalCenter
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: "Mở app ngân hàng, quét mã QR. Số tiền và nội dung đã điền sẵn."
                            color: Theme.textSynopsis
                            style: KxTextStyles.itemMeta
                        }
                    }
                }

                VipInfoGrid {
                    objectName: "payment-info"
                    visible: !root.payment.loading
                    width: parent.width
                    rows: root.payment.rows
                    onCopy: (what) => root.payment.copy(what)
                }

                PaymentWaitingLine {
                    visible: root.payment.waitingLine !== ""
                    width: parent.width
                    text: root.payment.waitingLine
                }
            }

            Column {
                id: actions
                x: 20
                y: Math.max(content.y + content.implicitHeight + 20, body.height - height - 20)
                width: body.width - 40
                spacing: 10
                visible: !root.payment.loading

                Row {
                    id: qrButtons
                    visible: root.payment.showQr
                    width: parent.width
                    spacing: 10
                    // Halves, unless the gold label needs more and the other still fits.
                    readonly property real room: width - spacing
                    readonly property real openWidth: Math.max(room / 2, Math.min(openButton.implicitWidth,
                                                                                  room - saveButton.implicitWidth))

                    KxSecondaryButton {
                        id: saveButton
                        objectName: "payment-save-qr"
                        width: root.payment.checkoutOffered ? qrButtons.room - qrButtons.openWidth : parent.width
                        expand: true
                        size: KxButtonSize.Medium
                        label: "Lưu ảnh QR"
                        loading: root.payment.saving
                        onPressed: root.payment.saveQr()
                    }
                    KxPrimaryButton {
                        id: openButton
                        objectName: "payment-open-checkout"
                        visible: root.payment.checkoutOffered
                        width: qrButtons.openWidth
                        expand: true
                        size: KxButtonSize.Medium
                        label: root.payment.openLabel
                        enabled: root.payment.canOpenCheckout
                        onPressed: root.payment.openCheckout()
                    }
                }
                KxText {
                    objectName: "payment-blocked-note"
                    visible: !root.payment.showQr && root.payment.blocked
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.payment.blockedNote
                    color: Theme.textMuted
                    style: KxTextStyles.itemMeta
                }
                KxPrimaryButton {
                    objectName: "payment-recreate"
                    visible: !root.payment.showQr
                    width: parent.width
                    expand: true
                    size: KxButtonSize.Large
                    label: "Tạo lại mã"
                    enabled: !root.payment.blocked
                    loading: root.payment.recreating
                    onPressed: root.payment.recreate()
                }
            }
        }
    }
}
