import QtQuick
import Korvanta

// "/thanh-toan?order=…" on TV: the order's QR code beside what to do and how it stands;
// once paid, the thanks with one button; a missing or unreadable order, the error with
// its way on. The main stage is rebuilt (focus included) whenever loading or the QR
// shown changes.
TvScaledCanvas {
    id: root
    objectName: "tv-payment-view"

    property string orderCode: ""
    property bool fromMovie: false
    readonly property PaymentPageState paymentState: pay

    PaymentPageState {
        id: pay
        view: root
        orderCode: root.orderCode
        fromMovie: root.fromMovie
    }
    Component.onCompleted: pay.open()

    Rectangle {
        anchors.fill: parent
        color: "#0A0F0C"

        Loader {
            anchors.fill: parent
            anchors.margins: 48
            focus: true
            sourceComponent: pay.phase === "paid" ? paidView : pay.phase === "error" ? errorView : stages
        }
    }

    component Line: Text {
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 18
        color: Theme.textLight
    }

    Component {
        id: stages
        FocusScope {
            focus: true
            // A text changes only when its value does: the stage (and its focus) is rebuilt
            // on a new key, not on every tick of the countdown.
            readonly property string stageKey: "tv-pay-stage-" + pay.loading + "-" + pay.showQr
            Repeater {
                model: [parent.stageKey]
                delegate: mainStage
            }
        }
    }

    Component {
        id: mainStage
        FocusScope {
            id: stage
            required property string modelData
            objectName: modelData
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            focus: true
            readonly property bool recreateShown: !pay.loading && !pay.showQr

            Flickable {
                id: scroller
                width: parent.width - qr.width - 48
                height: parent.height
                contentHeight: column.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: column
                    width: scroller.width
                    spacing: 14
                    Text {
                        text: "Thanh toán"
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 34
                        font.weight: 800
                        color: Theme.cream
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Line { width: parent.width; font.pixelSize: 22; font.weight: 700; color: Theme.cream; text: pay.planTitle }
                    Text {
                        visible: pay.amountText !== ""
                        text: pay.amountText
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 40
                        font.weight: 800
                        color: Theme.gold
                    }
                    Line {
                        width: parent.width
                        visible: pay.showQr
                        text: "Mở app ngân hàng trên điện thoại, quét mã QR bên phải. Số tiền và nội dung đã điền sẵn."
                    }
                    Row {
                        objectName: "tv-pay-status"
                        width: parent.width
                        spacing: 10
                        Accessible.role: Accessible.AlertMessage
                        Accessible.name: pay.tvStatusText
                        KxSpinner {
                            visible: pay.phase === "waiting" && pay.showQr
                            anchors.verticalCenter: parent.verticalCenter
                            size: 18
                            color: Theme.gold
                            longWait: true
                        }
                        Line {
                            objectName: "tv-pay-status-text"
                            width: parent.width - 28
                            text: pay.tvStatusText
                            Accessible.ignored: true
                        }
                    }
                    Line { width: parent.width; color: Theme.textMuted; text: "Mã đơn: " + pay.orderCode }
                    Line {
                        width: parent.width
                        visible: pay.showQr && pay.purpose !== ""
                        color: Theme.textMuted
                        text: "Nội dung: " + pay.purpose
                    }
                    Line {
                        width: parent.width
                        visible: stage.recreateShown && pay.blocked
                        color: Theme.gold
                        text: "Mua VIP trong app sẽ mở từ khoảng 20/12/2026. Hiện bạn gia hạn trên web cũ."
                    }
                    Row {
                        spacing: 16
                        KxTvButton {
                            objectName: "tv-pay-recreate"
                            visible: stage.recreateShown
                            enabled: !pay.blocked && !pay.recreating
                            autofocus: stage.recreateShown && !pay.blocked
                            label: pay.recreating ? "Đang tạo…" : "Tạo lại mã"
                            onPressed: pay.recreate()
                        }
                        KxTvButton {
                            objectName: "tv-pay-back"
                            autofocus: !(stage.recreateShown && !pay.blocked)
                            label: "Quay lại"
                            onPressed: pay.back(false)
                        }
                    }
                }
            }

            TvQrBox {
                id: qr
                objectName: "tv-pay-qr"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                size: 380
                radius: 20
                color: "#FFFFFF"
                qrData: pay.showQr ? pay.qrPayload : ""
                semanticsLabel: pay.loading ? "Đang tải mã QR" : pay.showQr ? "Mã QR thanh toán VIP" : "Không có mã QR"
                placeholder: pay.loading ? qrLoading : qrMissing
            }
        }
    }

    Component {
        id: qrLoading
        KxSpinner {
            size: 40
            color: Theme.gold
            semanticsLabel: "Đang tải"
            Accessible.role: Accessible.Animation
            Accessible.name: semanticsLabel
        }
    }
    Component {
        id: qrMissing
        Text {
            width: 300
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: 600
            color: "#47524A"
            text: "Chưa có mã QR còn hạn"
        }
    }

    Component {
        id: paidView
        FocusScope {
            objectName: "tv-pay-paid"
            focus: true
            // Back does not leave by itself: it closes as paid.
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
                    event.accepted = true
                    pay.back(true)
                }
            }
            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width, 720)
                spacing: 20
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Đã lên VIP"
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 40
                    font.weight: 800
                    color: Theme.gold
                }
                Line { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: pay.paidThanks }
                KxTvButton {
                    objectName: "tv-pay-done"
                    anchors.horizontalCenter: parent.horizontalCenter
                    autofocus: true
                    label: pay.doneLabel
                    onPressed: pay.back(true)
                }
            }
        }
    }

    Component {
        id: errorView
        FocusScope {
            objectName: "tv-pay-error"
            focus: true
            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width, 720)
                spacing: 16
                KxIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    svg: pay.errorIsNetwork ? KxIcons.wifiOff : KxIcons.alert
                    size: 40
                    color: "#FF8A65"
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 28
                    font.weight: 800
                    color: Theme.cream
                    text: pay.errorTitle
                }
                Line {
                    width: parent.width
                    visible: text !== ""
                    horizontalAlignment: Text.AlignHCenter
                    text: pay.errorMessage
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16
                    KxTvButton {
                        objectName: "tv-pay-retry"
                        autofocus: true
                        label: pay.errorAction
                        onPressed: pay.runErrorAction()
                    }
                    KxTvButton {
                        objectName: "tv-pay-back"
                        label: "Quay lại"
                        onPressed: pay.back(false)
                    }
                }
            }
        }
    }
}
