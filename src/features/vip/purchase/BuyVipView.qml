import QtQuick
import Korvanta

// The buy page's body on phone (header, scrolling plans, the pay buttons fixed below)
// and desktop (back button and heading above the plan column and the side panel).
Item {
    id: root
    objectName: "buy-vip-view"

    property BuyVipState buy
    property bool desktop: false
    readonly property string bodyView: buy ? buy.bodyView : "loading"

    // The skeleton, the error, the empty state or nothing, under the header.
    Component {
        id: stateBody
        Item {
            implicitHeight: root.bodyView === "loading" ? skeleton.implicitHeight : stateView.implicitHeight + 48
            Column {
                id: skeleton
                objectName: "buy-vip-loading"
                visible: root.bodyView === "loading"
                width: parent.width
                spacing: 12
                Accessible.role: Accessible.Indicator
                Accessible.name: "Đang tải gói VIP"

                KxSkeleton { width: parent.width; height: 72; radius: 14 }
                KxSkeleton { visible: !root.desktop; width: 120; height: 18; radius: 6 }
                Row {
                    width: parent.width
                    spacing: 28
                    Column {
                        width: root.desktop ? parent.width - 428 : parent.width
                        spacing: 12
                        Repeater {
                            model: 3
                            KxSkeleton { width: parent.width; height: 72; radius: 14 }
                        }
                        KxSkeleton { visible: !root.desktop; width: parent.width; height: 150; radius: 14 }
                    }
                    KxSkeleton { visible: root.desktop; width: 400; height: 520; radius: 20 }
                }
            }
            KxErrorState {
                id: stateView
                objectName: "buy-vip-error"
                visible: root.bodyView === "error"
                y: 48
                width: parent.width
                layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
                title: root.buy.errorTitle
                message: root.buy.errorMessage
                icon: root.buy.errorIsNetwork ? KxIcons.wifiOff : ""
                busy: root.buy.reloading
                retryLabel: "Thử lại"
                onRetry: root.buy.retry()
            }
            KxEmptyState {
                objectName: "buy-vip-empty"
                visible: root.bodyView === "empty"
                y: 48
                width: parent.width
                layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
                title: "Chưa có gói VIP"
                message: "Máy chủ chưa trả danh sách gói. Thử lại sau ít phút."
                actionLabel: "Thử lại"
                onAction: root.buy.retry()
            }
        }
    }

    // ---- Phone ----
    Item {
        visible: !root.desktop
        anchors.fill: parent

        KxTopBar {
            id: phoneBar
            objectName: "buy-vip-header"
            width: parent.width
            title: "Nâng cấp VIP"
            onBack: root.buy.back()
        }
        Flickable {
            id: phoneScroll
            anchors.top: phoneBar.bottom
            anchors.bottom: phoneFooter.top
            width: parent.width
            contentWidth: width
            contentHeight: phoneContent.implicitHeight + 32
            clip: true

            Column {
                id: phoneContent
                x: 16
                y: 8
                width: phoneScroll.width - 32
                spacing: 16

                Loader {
                    active: root.bodyView !== "data"
                    visible: active
                    width: parent.width
                    sourceComponent: stateBody
                }
                VipCurrentStatusBox {
                    visible: root.bodyView === "data"
                    width: parent.width
                    headline: root.buy.statusHeadline
                    detail: root.buy.statusDetail
                    highlight: root.buy.statusHighlight
                }
                KxText {
                    visible: root.bodyView === "data"
                    text: "Chọn gói"
                    style: KxTextStyles.sectionTitle
                }
                // One Tab stop, the selected plan; the arrows move and pick.
                KxRadioGroup {
                    objectName: "buy-vip-plans"
                    visible: root.bodyView === "data"
                    width: parent.width
                    height: phonePlans.implicitHeight
                    Column {
                        id: phonePlans
                        width: parent.width
                        spacing: 10
                        // By count, so that a pick updates the tiles in place and the
                        // focused one stays.
                        Repeater {
                            model: root.buy.plans.length
                            VipPlanChoice {
                                required property int index
                                width: phonePlans.width
                                plan: root.buy.plans[index]
                                onPicked: root.buy.pick(plan.months)
                            }
                        }
                    }
                }
                BuyVipPerks {
                    visible: root.bodyView === "data"
                    width: parent.width
                    lines: root.buy.perks
                }
            }
        }
        Column {
            id: phoneFooter
            objectName: "buy-vip-footer"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: visible ? 16 : 0
            x: 16
            width: parent.width - 32
            spacing: 10
            visible: root.bodyView === "data"
            height: visible ? implicitHeight : 0

            KxText {
                objectName: "buy-vip-blocked-note"
                visible: root.buy.blocked
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.buy.blockedNote
                color: Theme.textMuted
                style: KxTextStyles.itemMeta
            }
            KxPrimaryButton {
                objectName: "buy-vip-pay"
                width: parent.width
                expand: true
                size: KxButtonSize.Large
                label: root.buy.payLabel
                enabled: !root.buy.blocked
                loading: root.buy.busy
                onPressed: root.buy.buyPhone()
            }
            VipLinhthachButton {
                width: parent.width
                months: root.buy.selectedMonths
                onDone: root.buy.leaveAfterPaid()
            }
        }
    }

    // ---- Desktop ----
    Flickable {
        id: desktopScroll
        visible: root.desktop
        anchors.fill: parent
        contentWidth: width
        contentHeight: desktopPage.implicitHeight + 80
        clip: true

        Column {
            id: desktopPage
            width: Math.min(1100, desktopScroll.width - 64)
            x: (desktopScroll.width - width) / 2
            y: 32
            spacing: 24

            Row {
                spacing: 14
                KxIconButton {
                    objectName: "buy-vip-back"
                    icon: KxIcons.back
                    label: "Quay lại"
                    background: Theme.surface
                    Accessible.name: "Quay lại"
                    onPressed: root.buy.back()
                }
                KxText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Nâng cấp VIP"
                    style: KxTextStyles.sized(KxTextStyles.pageHeading, 30)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            Loader {
                active: root.bodyView !== "data"
                visible: active
                width: parent.width
                sourceComponent: stateBody
            }

            Item {
                id: arrangement
                visible: root.bodyView === "data"
                readonly property bool side: root.buy.sideBySide(width)
                readonly property real panelWidth: root.buy.panelWidth(width)
                width: parent.width
                height: side ? Math.max(plansColumn.implicitHeight, panel.implicitHeight)
                             : plansColumn.implicitHeight + 28 + panel.implicitHeight

                Column {
                    id: plansColumn
                    width: arrangement.side ? arrangement.width - arrangement.panelWidth - 28 : arrangement.width
                    spacing: 12

                    VipCurrentStatusBox {
                        width: parent.width
                        headline: root.buy.statusHeadline
                        detail: root.buy.statusDetail
                        highlight: root.buy.statusHighlight
                    }
                    KxRadioGroup {
                        objectName: "buy-vip-plans"
                        width: plansColumn.width
                        height: desktopPlans.implicitHeight
                        Column {
                            id: desktopPlans
                            width: parent.width
                            spacing: 12
                            Repeater {
                                model: root.buy.plans.length
                                VipPlanChoice {
                                    required property int index
                                    width: desktopPlans.width
                                    desktop: true
                                    plan: root.buy.plans[index]
                                    onPicked: root.buy.pick(plan.months)
                                }
                            }
                        }
                    }
                    BuyVipPerks {
                        width: parent.width
                        desktop: true
                        lines: root.buy.perks
                    }
                }
                BuyVipSidePanel {
                    id: panel
                    x: arrangement.side ? arrangement.width - width : 0
                    y: arrangement.side ? 0 : plansColumn.implicitHeight + 28
                    width: arrangement.panelWidth
                    buy: root.buy
                }
            }
        }
    }
}
