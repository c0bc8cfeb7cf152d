import QtQuick
import Korvanta

// The donation fund on TV, on the design canvas: the fund and its progress with the
// pick panel, the waiting panel or the closed notice on the left, the QR panel on the
// right; the thanks screen in place of all of it once paid. Each panel's first control
// takes the focus when the panel appears.
TvScaledCanvas {
    id: root
    objectName: "tv-donate-view"

    // How often the order's status is asked for, in milliseconds.
    property int pollInterval: 3000
    readonly property TvDonateViewState donate: donateState

    TvDonateViewState {
        id: donateState
        view: root
        pollIntervalMs: root.pollInterval
    }
    Component.onCompleted: donateState.open()

    // A 52-high pill: a check mark before the label and the kit's chosen look while
    // selected, light fill while focused; a disabled chip is grey and takes no focus.
    component TvChip: KxTvFocusable {
        id: chip
        property string label: ""
        property bool selected: false
        signal chosen()

        onActivate: chosen()
        focusScale: 1
        ringRadius: 26
        semanticsLabel: label + (selected ? ", đã chọn" : "")
        opacity: 1

        Rectangle {
            implicitWidth: chipRow.implicitWidth + 44
            implicitHeight: 52
            radius: 26
            color: chip.focused ? Theme.cream : Theme.surfaceHigh
            KxSelectedLook {
                show: chip.selected && !chip.focused
                radius: parent.radius
            }
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 8
                KxIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: chip.selected
                    svg: KxIcons.check
                    size: 18
                    color: chip.focused ? Theme.background : Theme.gold
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: chip.label
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: chip.selected || chip.focused ? 700 : 600
                    color: !chip.enabled ? Theme.textFaint
                         : chip.focused ? Theme.background
                         : chip.selected ? Theme.gold : Theme.cream
                    Accessible.ignored: true
                }
            }
        }
    }

    component BackButton: KxTvButton {
        objectName: "tv-donate-back"
        label: "Quay lại"
        icon: KxIcons.back
    }

    component Heading: Text {
        textFormat: Text.PlainText
        font.family: Theme.fontFamily
        color: Theme.cream
        wrapMode: Text.Wrap
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background

        KxFocusGroup {
            anchors.fill: parent

            Loader {
                anchors.fill: parent
                sourceComponent: donateState.fundView === "loading" ? loadingPanel
                               : donateState.fundView === "error" ? errorPanel
                               : donateState.thanksShown ? thanksPanel : dataPanel
            }
        }
    }

    Component {
        id: loadingPanel
        Column {
            objectName: "tv-donate-loading"
            spacing: 20
            Item { width: 1; height: (root.canvas.height - 190) / 2 }
            KxSpinner {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 40
                color: Theme.gold
                semanticsLabel: "Đang tải"
                Accessible.role: Accessible.Animation
                Accessible.name: semanticsLabel
            }
            Heading {
                anchors.horizontalCenter: parent.horizontalCenter
                font.pixelSize: 20
                text: "Đang tải quỹ…"
            }
            BackButton {
                anchors.horizontalCenter: parent.horizontalCenter
                autofocus: true
                onPressed: donateState.back()
            }
            width: root.canvas.width
        }
    }

    Component {
        id: errorPanel
        Column {
            objectName: "tv-donate-error"
            width: root.canvas.width
            spacing: 24
            Item { width: 1; height: (root.canvas.height - 160) / 2 }
            Heading {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(720, root.canvas.width - 112)
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 22
                text: donateState.loadError
            }
            TvActions {
                anchors.horizontalCenter: parent.horizontalCenter
                KxTvButton {
                    objectName: "tv-donate-retry"
                    label: "Thử lại"
                    icon: KxIcons.refresh
                    autofocus: true
                    onPressed: donateState.retry()
                }
                BackButton { onPressed: donateState.back() }
            }
        }
    }

    Component {
        id: thanksPanel
        Column {
            objectName: "tv-donate-thanks"
            width: root.canvas.width
            spacing: 24
            Item { width: 1; height: (root.canvas.height - 220) / 2 }
            Heading {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(820, root.canvas.width - 112)
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 32
                font.weight: 800
                text: "Đa tạ hạo hữu đã đóng góp cho tông môn KORVANTA"
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Heading {
                objectName: "tv-donate-thanks-text"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(820, root.canvas.width - 112)
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 22
                color: Theme.gold
                text: donateState.thanksText
            }
            TvActions {
                anchors.horizontalCenter: parent.horizontalCenter
                BackButton { autofocus: true; onPressed: donateState.back() }
                KxTvButton {
                    objectName: "tv-donate-again"
                    label: "Đóng góp thêm"
                    icon: KxIcons.handHeart
                    onPressed: donateState.closeThanks()
                }
            }
        }
    }

    Component {
        id: dataPanel
        Item {
            Flickable {
                id: left
                // Room inside the clipped area for the focus ring of a control at its
                // edge (the ring stands 7 outside it).
                readonly property real ringRoom: 10
                x: 56 - ringRoom
                y: 40
                width: parent.width - 112 - 400 - 48 + 2 * ringRoom
                height: parent.height - 80
                contentHeight: leftColumn.implicitHeight
                clip: true

                // The focused control scrolls into view.
                function reveal(item) {
                    if (!item || !leftColumn.contains(leftColumn.mapFromItem(item, 0, 0)))
                        return
                    const top = item.mapToItem(leftColumn, 0, 0).y
                    const bottom = top + item.height
                    if (bottom + 16 > contentY + height)
                        contentY = Math.min(bottom + 16 - height, Math.max(0, contentHeight - height))
                    else if (top - 16 < contentY)
                        contentY = Math.max(0, top - 16)
                }
                Connections {
                    target: left.Window.window
                    function onActiveFocusItemChanged() { left.reveal(left.Window.window.activeFocusItem) }
                }
                // The first focus comes before the panel is laid out.
                onContentHeightChanged: Qt.callLater(() => { if (left.Window.window) left.reveal(left.Window.window.activeFocusItem) })

                Column {
                    id: leftColumn
                    x: left.ringRoom
                    width: left.width - 2 * left.ringRoom
                    spacing: 18

                    Heading {
                        width: parent.width
                        font.pixelSize: 34
                        font.weight: 800
                        text: "Quỹ xây dựng tông môn"
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Heading {
                        width: parent.width
                        font.pixelSize: 20
                        color: Theme.textMuted
                        text: donateState.fundName
                    }
                    DonateProgressBar {
                        objectName: "tv-donate-progress"
                        width: parent.width
                        flow: donateState
                        barHeight: 12
                        fontSize: 17
                    }
                    Loader {
                        width: parent.width
                        sourceComponent: !donateState.fundOpen ? closedNotice
                                       : donateState.hasOrder ? waitingLeft : pickPanel
                    }
                }
            }

            Column {
                x: parent.width - 56 - 400
                width: 400
                anchors.verticalCenter: parent.verticalCenter
                spacing: 16

                Rectangle {
                    objectName: "tv-donate-qr-placeholder"
                    visible: !donateState.hasOrder
                    width: 360
                    height: 360
                    anchors.horizontalCenter: parent.horizontalCenter
                    radius: 20
                    color: Theme.surface
                    border.color: Theme.line
                    Heading {
                        anchors.centerIn: parent
                        width: parent.width - 56
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 18
                        color: Theme.textMuted
                        text: "Chọn quỹ và mức đóng góp, sau đó chọn \"Tạo mã QR PayOS\". Mã QR lớn sẽ hiện ở đây để quét bằng điện thoại."
                    }
                }
                TvQrBox {
                    objectName: "tv-donate-qr"
                    visible: donateState.hasOrder
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 360
                    radius: 20
                    qrData: donateState.qrCode
                    semanticsLabel: donateState.qrLabel
                    placeholder: Component {
                        Text {
                            width: 300
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            font.family: Theme.fontFamily
                            font.pixelSize: 18
                            color: Theme.background
                            text: "Chưa có mã QR cho đơn này. Chọn \"Đổi số tiền\" để tạo lại."
                        }
                    }
                }
                Heading {
                    visible: donateState.hasOrder && donateState.goalLine !== ""
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 18
                    color: Theme.textMuted
                    text: donateState.goalLine
                }
            }
        }
    }

    Component {
        id: closedNotice
        Column {
            spacing: 22
            Rectangle {
                objectName: "tv-donate-closed"
                width: parent.width
                height: noticeText.implicitHeight + 40
                radius: 16
                color: Theme.surface
                border.color: Theme.line
                Heading {
                    id: noticeText
                    x: 20
                    y: 20
                    width: parent.width - 40
                    font.pixelSize: 19
                    color: Theme.textLight
                    text: donateState.closedText
                }
            }
            BackButton { autofocus: true; onPressed: donateState.back() }
        }
    }

    Component {
        id: pickPanel
        Column {
            objectName: "tv-donate-pick"
            spacing: 16

            Heading {
                visible: donateState.hasGoals
                font.pixelSize: 20
                font.weight: 700
                text: "Chọn quỹ muốn đóng góp"
            }
            Flow {
                visible: donateState.hasGoals
                width: parent.width
                spacing: 12
                // By count, so that a choice updates the chips in place and the chosen
                // one keeps the focus (a new list would build new chips).
                Repeater {
                    model: donateState.goalChips.length
                    TvChip {
                        required property int index
                        readonly property var goal: donateState.goalChips[index] || ({})
                        objectName: "tv-donate-goal-" + goal.key
                        label: goal.label || ""
                        selected: goal.selected || false
                        enabled: goal.enabled || false
                        onChosen: donateState.selectGoal(goal.key)
                    }
                }
            }
            Heading {
                font.pixelSize: 20
                font.weight: 700
                text: "Chọn mức đóng góp"
            }
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: donateState.amountOptions.length
                    TvChip {
                        required property int index
                        readonly property var option: donateState.amountOptions[index] || ({})
                        objectName: option.key || ""
                        label: option.label || ""
                        selected: option.selected || false
                        onChosen: donateState.selectAmount(option.value)
                    }
                }
            }
            Heading {
                objectName: "tv-donate-preview"
                width: parent.width
                font.pixelSize: 18
                color: Theme.textLight
                text: donateState.preview
            }
            Heading {
                objectName: "tv-donate-error-line"
                visible: donateState.error !== ""
                width: parent.width
                font.pixelSize: 18
                color: Theme.coral
                text: donateState.error
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            TvActions {
                width: parent.width
                KxTvButton {
                    objectName: "tv-donate-create"
                    label: donateState.createLabel
                    icon: KxIcons.qr
                    autofocus: true
                    onPressed: donateState.create()
                }
                BackButton { onPressed: donateState.back() }
            }
        }
    }

    Component {
        id: waitingLeft
        Column {
            objectName: "tv-donate-waiting"
            spacing: 16
            Heading {
                width: parent.width
                font.pixelSize: 30
                font.weight: 800
                color: Theme.gold
                text: donateState.waitingTitle
            }
            Heading {
                width: parent.width
                font.pixelSize: 19
                color: Theme.textLight
                text: "Mở app ngân hàng trên điện thoại, quét mã QR bên phải. Số tiền và nội dung đã điền sẵn."
            }
            Heading {
                width: parent.width
                font.pixelSize: 19
                color: Theme.textLight
                text: donateState.orderStonesLine
            }
            TvStatusLine {
                width: parent.width
                text: "Đang chờ thanh toán…"
                busy: true
            }
            TvActions {
                width: parent.width
                KxTvButton {
                    objectName: "tv-donate-change"
                    label: "Đổi số tiền"
                    autofocus: true
                    onPressed: donateState.changeAmount()
                }
                BackButton { onPressed: donateState.back() }
            }
        }
    }
}
