import QtQuick
import Korvanta

// The fund page of phone and desktop: the top bar over a centred column at most 520
// wide with the fund, its progress, the ranking button and the form or the QR panel.
Rectangle {
    id: page
    objectName: "donate-page"
    color: Theme.background

    readonly property DonateScreenState donate: donateState

    DonateScreenState {
        id: donateState
        view: page
    }
    Component.onCompleted: donateState.open()

    KxTopBar {
        id: topBar
        objectName: "donate-top-bar"
        width: parent.width
        title: "Quỹ xây dựng tông môn"
        onBack: donateState.back()
    }

    KxSpinner {
        objectName: "donate-loading"
        anchors.centerIn: parent
        visible: donateState.fundView === "loading"
        size: 32
        color: Theme.gold
        semanticsLabel: "Đang tải"
        Accessible.role: Accessible.Animation
        Accessible.name: semanticsLabel
    }

    Column {
        objectName: "donate-load-error"
        visible: donateState.fundView === "error"
        anchors.centerIn: parent
        width: Math.min(520, parent.width - 48)
        spacing: 12
        KxText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: KxTextStyles.sized(KxTextStyles.body, 15)
            color: Theme.textLight
            text: donateState.loadError
        }
        KxTextButton {
            objectName: "donate-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "Thử lại"
            height: 36
            padding: 10
            onPressed: donateState.retry()
        }
    }

    Flickable {
        id: scroller
        objectName: "donate-scroller"
        visible: donateState.fundView === "data"
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 40
        clip: true

        Column {
            id: column
            objectName: "donate-column"
            width: Math.min(520, scroller.width - 32)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 14

            KxText {
                objectName: "donate-fund-name"
                width: parent.width
                wrapMode: Text.Wrap
                style: KxTextStyles.sized(KxTextStyles.pageHeading, 22)
                font.weight: Font.ExtraBold
                color: Theme.cream
                text: donateState.fundName
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                width: parent.width
                wrapMode: Text.Wrap
                style: KxTextStyles.sized(KxTextStyles.body, 14)
                color: Theme.textMuted
                text: "Quỹ gây vốn để đưa app lên Google Play và App Store (phí tài khoản nhà phát triển), mỗi nơi một quỹ riêng: hạo hữu chọn quỹ muốn góp. Số tiền đóng góp được nạp thành linh thạch giá trị x2 (1.000đ = 2 linh thạch), dùng mua vật phẩm ở Tụ Bảo Các và mua VIP."
            }
            DonateProgressBar {
                width: parent.width
                flow: donateState
            }
            KxTextButton {
                objectName: "donate-ranking-button"
                label: "Bảng xếp hạng người đóng góp"
                icon: KxIcons.trophy
                height: 36
                padding: 10
                onPressed: rankingDialog.open()
            }

            Rectangle {
                objectName: "donate-closed"
                visible: !donateState.fundOpen
                width: parent.width
                height: closedText.implicitHeight + 32
                radius: 12
                color: Theme.surface
                border.color: Theme.line
                KxText {
                    id: closedText
                    x: 16
                    y: 16
                    width: parent.width - 32
                    wrapMode: Text.Wrap
                    style: KxTextStyles.sized(KxTextStyles.body, 15)
                    color: Theme.textLight
                    text: donateState.closedText
                }
            }

            DonateForm {
                visible: donateState.fundOpen && !donateState.hasOrder
                width: parent.width
                donate: donateState
            }

            DonateQrPanel {
                id: qrPanel
                visible: donateState.fundOpen && donateState.hasOrder
                width: parent.width
                donate: donateState
                // It takes the form's place, which may be far down the page.
                onVisibleChanged: {
                    scroller.codeDue = visible
                    Qt.callLater(scroller.revealCode)
                }
                onYChanged: if (scroller.codeDue) Qt.callLater(scroller.revealCode)
                onHeightChanged: if (scroller.codeDue) Qt.callLater(scroller.revealCode)
            }
        }

        // The panel came and its code is to be kept in view while the page settles
        // around it, until the person scrolls.
        property bool codeDue: false
        onContentHeightChanged: if (codeDue) Qt.callLater(revealCode)
        onMovementStarted: codeDue = false

        // Scrolls so that the panel's code is seen whole, with its title when both fit.
        function revealCode() {
            if (!codeDue || !qrPanel.visible)
                return
            const margin = 16
            const top = column.y + qrPanel.y
            const code = qrPanel.code
            const bottom = top + (code.visible ? code.y + code.height : qrPanel.height)
            const last = Math.max(0, contentHeight - height)
            let y = Math.min(Math.max(0, top - margin), last)
            if (bottom + margin > y + height)
                y = Math.min(bottom + margin - height, last)
            contentY = Math.max(contentY, y)
        }
    }

    DonateRankingDialog {
        id: rankingDialog
        parent: page
    }

    DonateThanksDialog {
        parent: page
        shown: donateState.thanksShown
        message: donateState.thanksText
        onClosed: donateState.closeThanks()
    }
}
