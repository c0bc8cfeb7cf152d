import QtQuick
import Korvanta

// "/mua-vip" on TV: the plans on the left, the QR code of the focused plan on the right;
// resting on a plan makes its order. Where VIP is not sold in the app: the user's VIP
// lines and where to renew, with nothing to focus.
TvScaledCanvas {
    id: root
    objectName: "tv-buy-vip-view"

    readonly property TvBuyVipState buyState: buy

    TvBuyVipState { id: buy }
    Component.onCompleted: buy.open(root)

    Rectangle {
        anchors.fill: parent
        color: "#0A0F0C"

        Loader {
            anchors.fill: parent
            anchors.margins: 48
            sourceComponent: buy.blocked ? paymentsOff : body
        }
    }

    component Header: Row {
        property string title: ""
        spacing: 14
        KxIcon {
            anchors.verticalCenter: parent.verticalCenter
            svg: KxIcons.crown
            size: 34
            color: Theme.gold
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.title
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 34
            font.weight: 800
            color: Theme.cream
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }

    component Note: Text {
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 16
        color: Theme.textMuted
    }

    Component {
        id: paymentsOff
        Item {
            objectName: "tv-buy-vip-payments-off"
            Column {
                width: Math.min(parent.width, 720)
                spacing: 20
                Header { title: "VIP của bạn" }
                Rectangle {
                    objectName: "tv-buy-vip-status-card"
                    width: parent.width
                    height: lines.implicitHeight + 48
                    radius: 18
                    color: buy.vipHighlight ? "#1D1B0D" : "#141C17"
                    border.color: buy.vipHighlight ? "#6B5A1E" : "#2A3A2F"
                    border.width: 1
                    Column {
                        id: lines
                        x: 24
                        y: 24
                        width: parent.width - 48
                        spacing: 6
                        Text {
                            width: parent.width
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 24
                            font.weight: 800
                            color: buy.vipHighlight ? Theme.gold : Theme.cream
                            text: buy.vipHeadline
                        }
                        Text {
                            width: parent.width
                            visible: buy.vipDetail !== ""
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 18
                            color: Theme.textLight
                            text: buy.vipDetail
                        }
                    }
                }
                Note {
                    width: parent.width
                    font.pixelSize: 18
                    color: Theme.textLight
                    text: "Mua VIP trong app sắp mở. Hiện tại bạn gia hạn VIP trên trang web KORVANTA, TV tự cập nhật khi mở lại app."
                }
            }
            Note {
                anchors.bottom: parent.bottom
                width: parent.width
                text: "VIP dùng chung cho điện thoại, TV và máy tính trên cùng tài khoản."
            }
        }
    }

    Component {
        id: body
        Item {
            objectName: "tv-buy-vip-body"
            Component.onCompleted: buy.startBody()
            Component.onDestruction: buy.endBody()

            Loader {
                anchors.fill: parent
                sourceComponent: buy.bodyView === "loading" ? loading
                               : buy.bodyView === "error" ? failed
                               : buy.bodyView === "empty" ? empty : content
            }
        }
    }

    Component {
        id: loading
        Item {
            objectName: "tv-buy-vip-loading"
            Column {
                width: parent.width - 400 - 48
                spacing: 16
                Header { title: buy.heading }
                Repeater {
                    model: 3
                    KxSkeleton { width: parent.width; height: 84; radius: 16 }
                }
            }
            KxSkeleton {
                anchors.right: parent.right
                width: 400
                height: parent.height
                radius: 20
            }
        }
    }

    Component {
        id: failed
        Item {
            KxErrorState {
                objectName: "tv-buy-vip-error"
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                title: "Không tải được gói VIP"
                message: buy.errorMessage
                icon: buy.errorIsNetwork ? KxIcons.wifiOff : ""
                retryLabel: "Thử lại"
                onRetry: buy.reload()
            }
        }
    }

    Component {
        id: empty
        Item {
            KxEmptyState {
                objectName: "tv-buy-vip-empty"
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                title: "Chưa có gói VIP"
                message: "Hiện chưa mở bán gói nào. Vui lòng quay lại sau."
            }
        }
    }

    Component {
        id: content
        Item {
            objectName: "tv-buy-vip-content"

            Item {
                id: left
                width: parent.width - card.width - 48
                height: parent.height

                Column {
                    width: parent.width
                    spacing: 16
                    Header { title: buy.heading }
                    Note {
                        width: parent.width
                        font.pixelSize: 18
                        color: Theme.textLight
                        text: "Chọn gói bằng remote, rồi quét mã QR bên phải bằng app ngân hàng."
                    }
                    FocusScope {
                        id: planGroup
                        objectName: "tv-plan-group"
                        width: parent.width
                        height: plans.implicitHeight
                        focus: true
                        Column {
                            id: plans
                            width: parent.width
                            spacing: 12
                            Repeater {
                                model: buy.plans
                                TvVipPlanRow {
                                    required property var modelData
                                    width: plans.width
                                    plan: modelData
                                    shown: modelData.months === buy.shownMonths
                                    autofocus: modelData.months === buy.initialMonths
                                    onFocusChange: (focused) => { if (focused) buy.select(modelData.months) }
                                    onActivate: buy.activate(modelData.months)
                                }
                            }
                        }
                    }
                }
                Note {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    text: "VIP dùng chung cho điện thoại, TV và máy tính trên cùng tài khoản."
                }
            }

            Rectangle {
                id: card
                objectName: "tv-buy-vip-card"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 400
                height: cardColumn.implicitHeight + 48
                radius: 20
                color: "#141C17"
                border.color: "#2A3A2F"
                border.width: 1

                Column {
                    id: cardColumn
                    x: 24
                    y: 24
                    width: parent.width - 48
                    spacing: 10
                    Text {
                        objectName: "tv-buy-vip-plan-title"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 20
                        font.weight: 700
                        color: Theme.cream
                        text: buy.shownTitle
                    }
                    Text {
                        objectName: "tv-buy-vip-plan-price"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 32
                        font.weight: 800
                        color: Theme.gold
                        text: buy.shownPrice
                    }
                    TvPayQrArea {
                        objectName: "tv-buy-vip-qr"
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 300
                        radius: 18
                        color: "#FFFFFF"
                        semanticsLabel: "Mã QR chuyển khoản PayOS"
                        phase: buy.phase
                        code: buy.qrData
                        message: buy.areaMessage
                        buttonLabel: buy.areaButton
                        // The new order's plan gets the focus back from the button.
                        onRetry: {
                            buy.retry()
                            planGroup.forceActiveFocus()
                        }
                    }
                    TvStatusLine {
                        objectName: "tv-buy-vip-status"
                        width: parent.width
                        text: buy.statusText
                        icon: buy.phase === "closed" || buy.phase === "error" ? KxIcons.alert : ""
                        busy: buy.phase === "creating" || buy.phase === "waiting"
                        iconColor: buy.phase === "paid" ? "#6BD34E" : "#FF8A65"
                    }
                }
            }
        }
    }
}
