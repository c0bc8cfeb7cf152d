import QtQuick
import Korvanta

// The TV VIP expiry reminder over the whole screen: the title and what renewing does,
// and, where VIP is sold in the app, the plans beside the QR code of the plan in focus
// (its order is made after the focus rests on it). Closes with its button, Back or
// Escape, and by itself 3 seconds after payment.
Item {
    id: root
    objectName: "tv-vip-reminder-dialog"

    signal close()

    property string stage: ""
    property int daysLeft: 0
    property date expiresAt
    readonly property TvVipReminderDialogState dialogState: dialog
    // Whether a plan row has had the first focus.
    property bool planFocusGiven: false

    TvVipReminderDialogState { id: dialog }
    Component.onCompleted: {
        dialog.open(root, root.stage, root.daysLeft, root.expiresAt)
        panel.forceActiveFocus()
    }
    Component.onDestruction: dialog.end()

    Connections {
        target: dialog
        function onCloseRequested() { root.close() }
    }

    Rectangle {
        objectName: "tv-reminder-scrim"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.85)
        // Taps stop here: nothing below reacts while the reminder shows.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
    }

    component Heading: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 40
        font.weight: 800
        color: Theme.cream
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    component Body: Text {
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        font.pixelSize: 20
        lineHeight: 1.3
        color: Theme.textLight
    }

    // The closing button: a 56-high pill, light while focused, outlined otherwise.
    component LaterButton: KxTvFocusable {
        id: later
        property string label: ""
        signal pressed()
        objectName: "tv-reminder-later"
        actionSignal: "pressed"
        onActivate: pressed()
        semanticsLabel: label
        ringRadius: 28
        implicitWidth: pill.implicitWidth
        implicitHeight: 56

        Rectangle {
            id: pill
            implicitWidth: laterText.implicitWidth + 64
            implicitHeight: 56
            radius: 28
            color: later.focused ? Theme.cream : "transparent"
            border.color: later.focused ? Theme.cream : "#47524A"
            border.width: 2
            Text {
                id: laterText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: 700
                color: later.focused ? Theme.background : Theme.cream
                text: later.label
                Accessible.ignored: true
            }
        }
    }

    // One plan: its length and new expiry, the price at the right; the current plan is
    // light with the gold ring, the others dark with the ring only under focus.
    component PlanRadio: KxTvFocusable {
        id: radio
        property var plan: ({})
        property bool current: false
        objectName: "tv-reminder-plan-" + plan.months
        actionSignal: "activate"
        semanticsLabel: plan.spokenLabel
        ringRadius: 18
        implicitHeight: 72
        Accessible.role: Accessible.RadioButton
        Accessible.checkable: true
        Accessible.checked: radio.current

        Rectangle {
            implicitWidth: radio.width
            implicitHeight: 72
            radius: 16
            color: radio.current ? Theme.cream : "#141C17"
            border.color: radio.current ? Theme.gold : "#2A3A2F"
            border.width: radio.current ? 3 : 1

            Column {
                anchors.left: parent.left
                anchors.leftMargin: 22
                anchors.right: planPrice.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.weight: 800
                    color: radio.current ? "#0A0F0C" : Theme.cream
                    text: radio.plan.title
                    Accessible.ignored: true
                }
                Text {
                    width: parent.width
                    visible: text !== ""
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: radio.current ? "#47524A" : Theme.textMuted
                    text: radio.plan.expiry
                    Accessible.ignored: true
                }
            }
            Text {
                id: planPrice
                anchors.right: parent.right
                anchors.rightMargin: 22
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.weight: 800
                color: radio.current ? "#0A0F0C" : Theme.gold
                text: radio.plan.priceText
                Accessible.ignored: true
            }
        }
    }

    TvScaledCanvas {
        anchors.fill: parent

        Item {
            anchors.fill: parent

            // The content below is disabled while the dialog shows; the keeper holds
            // the focus on the panel's controls (a reader finds the dialog modal).
            KxFocusKeeper {
                id: panel
                objectName: "tv-reminder-panel"
                anchors.fill: parent
                anchors.leftMargin: 120
                anchors.rightMargin: 120
                anchors.topMargin: 70
                anchors.bottomMargin: 70
                focus: true
                Accessible.role: Accessible.Dialog
                Accessible.name: dialog.title

                // Back, Go Back and Escape close; other keys move the focus as usual.
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) {
                        event.accepted = true
                        root.close()
                    }
                }

                Rectangle {
                    anchors.fill: parent
                    radius: 28
                    color: Theme.surface
                    border.color: Theme.line
                    border.width: 1
                }

                Loader {
                    anchors.fill: parent
                    anchors.margins: 40
                    sourceComponent: dialog.payments ? withPayments : withoutPayments
                }
            }
        }
    }

    Component {
        id: withoutPayments
        Item {
            objectName: "tv-reminder-payments-off"
            Column {
                width: parent.width
                spacing: 18
                Heading { text: dialog.title }
                Body { text: dialog.body }
                Body {
                    color: Theme.gold
                    text: "Mua VIP trong app sắp mở. Hiện tại bạn gia hạn VIP trên trang web KORVANTA, TV tự cập nhật khi mở lại app."
                }
            }
            LaterButton {
                anchors.bottom: parent.bottom
                label: "Đã hiểu"
                autofocus: true
                onPressed: root.close()
            }
        }
    }

    Component {
        id: withPayments
        Item {
            objectName: "tv-reminder-payments"
            readonly property bool paid: dialog.phase === "paid"
            // Once paid, the button that closes is what the remote acts on.
            onPaidChanged: if (paid) laterButton.forceActiveFocus()

            Item {
                id: left
                width: parent.width - right.width - 48
                height: parent.height

                Column {
                    width: parent.width
                    spacing: 14
                    Heading { text: dialog.title }
                    Body { text: dialog.body }
                    Item { width: 1; height: 6 }
                    Loader {
                        id: planArea
                        width: parent.width
                        sourceComponent: dialog.plansView === "data" ? planList
                                       : dialog.plansView === "error" ? plansFailed : plansLoading
                    }
                }
                LaterButton {
                    id: laterButton
                    anchors.bottom: parent.bottom
                    label: dialog.laterLabel
                    onPressed: root.close()
                }
            }

            Column {
                id: right
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 340
                spacing: 14
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: 700
                    color: Theme.cream
                    text: "Quét để gia hạn bằng điện thoại"
                }
                TvPayQrArea {
                    objectName: "tv-reminder-qr"
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 240
                    radius: 16
                    color: "#FFFFFF"
                    semanticsLabel: dialog.qrLabel
                    phase: dialog.phase
                    code: dialog.qrData
                    message: dialog.areaMessage
                    buttonLabel: dialog.areaButton
                    // The new order's plan gets the focus back from the button.
                    onRetry: {
                        dialog.retry()
                        planArea.forceActiveFocus()
                    }
                }
                Text {
                    objectName: "tv-reminder-price"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 34
                    font.weight: 800
                    color: Theme.gold
                    text: dialog.price
                }
                TvStatusLine {
                    objectName: "tv-reminder-status"
                    width: parent.width
                    text: dialog.statusText
                    icon: dialog.phase === "closed" || dialog.phase === "error" ? KxIcons.alert : ""
                    busy: dialog.phase !== "paid" && dialog.phase !== "closed" && dialog.phase !== "error"
                    iconColor: dialog.phase === "paid" ? "#6BD34E" : "#FF8A65"
                }
            }
        }
    }

    Component {
        id: planList
        FocusScope {
            objectName: "tv-reminder-plans"
            height: plans.implicitHeight
            focus: true
            Accessible.role: Accessible.Grouping
            Accessible.name: "Chọn gói gia hạn"
            Column {
                id: plans
                width: parent.width
                spacing: 12
                Repeater {
                    model: dialog.plans
                    // The initial plan's row takes the first focus as it is made.
                    onItemAdded: (index, item) => {
                        if (!root.planFocusGiven && item.plan.months === dialog.initialMonths) {
                            root.planFocusGiven = true
                            item.forceActiveFocus()
                        }
                    }
                    PlanRadio {
                        required property var modelData
                        width: plans.width
                        plan: modelData
                        current: modelData.months === dialog.currentMonths
                        onFocusChange: (focused) => { if (focused) dialog.select(modelData.months) }
                        onActivate: dialog.activate(modelData.months)
                    }
                }
            }
        }
    }

    Component {
        id: plansLoading
        Column {
            objectName: "tv-reminder-plans-loading"
            spacing: 12
            Repeater {
                model: 3
                KxSkeleton { width: parent.width; height: 72; radius: 16 }
            }
        }
    }

    Component {
        id: plansFailed
        FocusScope {
            height: failedColumn.implicitHeight
            focus: true
            Column {
                id: failedColumn
                width: parent.width
                spacing: 14
                Body {
                    objectName: "tv-reminder-plans-error"
                    text: "Không tải được các gói gia hạn."
                }
                KxTvButton {
                    objectName: "tv-reminder-plans-retry"
                    label: "Thử lại"
                    autofocus: true
                    onPressed: dialog.reloadPlans()
                }
            }
        }
    }
}
