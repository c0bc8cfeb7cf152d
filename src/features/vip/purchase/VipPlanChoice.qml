import QtQuick
import Korvanta

// One plan tile, one choice of a group (a KxRadioGroup around the tiles): Enter, Space,
// Select or A (and a click) pick it; the arrows go to the group, which moves and picks;
// only the selected tile is a Tab stop.
// Phone tiles carry a radio mark and the per-month price; desktop tiles the hint and a
// gold tint when selected. The border is gold when selected, lighter while hovered.
KxTvFocusable {
    id: root
    objectName: "vip-plan-" + (plan ? plan.months : "")

    // A BuyVipPlanRow.
    property var plan
    property bool desktop: false
    readonly property bool selected: plan ? plan.selected : false

    signal picked()

    implicitHeight: Math.max(64, content.implicitHeight + 28)
    actionSignal: "picked"
    onActivate: picked()
    enabled: true
    tabStop: selected
    arrowNavigation: false
    ringRadius: 14
    ringWidth: 3
    ringGap: 2
    focusScale: 1
    semanticsLabel: plan ? plan.spokenLabel : ""

    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: root.selected
    // The saving, the new expiry and the monthly price drawn on the plan, after its name.
    Accessible.description: root.plan ? [root.desktop ? root.plan.hint : root.plan.sublabel, root.plan.newExpiryText,
                                          root.desktop ? "" : root.plan.perMonthText].filter(t => t && t !== "").join(", ") : ""

    // One child: the ring stretches each of its children over the tile.
    Rectangle {
        implicitHeight: Math.max(64, content.implicitHeight + 28)
        radius: 14
        color: root.desktop && root.selected ? Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.10) : Theme.surface
        border.width: root.selected ? 2 : 1
        border.color: root.selected ? Theme.gold : root.hovered ? Theme.lineStrong : Theme.line
        Behavior on border.color { ColorAnimation { duration: 120 } }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        Row {
            id: content
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: root.width - 32
            spacing: 12

            // The radio mark of the phone tile.
            Rectangle {
                visible: !root.desktop
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 11
                color: "transparent"
                border.width: 2
                border.color: root.selected ? Theme.gold : Theme.textFaint
                Rectangle {
                    anchors.centerIn: parent
                    visible: root.selected
                    width: 10
                    height: 10
                    radius: 5
                    color: Theme.gold
                }
            }
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - prices.width - (root.desktop ? 12 : 46)
                spacing: 3
                KxText {
                    text: root.plan ? root.plan.title : ""
                    style: KxTextStyles.itemTitle
                }
                KxText {
                    readonly property string line: root.plan ? (root.desktop ? root.plan.hint : root.plan.sublabel) : ""
                    visible: line !== ""
                    width: parent.width
                    elide: Text.ElideRight
                    text: line
                    color: Theme.green
                    style: KxTextStyles.itemMeta
                }
                KxText {
                    visible: text !== ""
                    text: root.plan ? root.plan.newExpiryText : ""
                    color: Theme.textMuted
                    style: KxTextStyles.itemMeta
                }
            }
            Column {
                id: prices
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                KxText {
                    anchors.right: parent.right
                    text: root.plan ? root.plan.priceText : ""
                    style: KxTextStyles.itemTitle
                    color: root.selected ? Theme.gold : Theme.cream
                }
                KxText {
                    visible: !root.desktop
                    anchors.right: parent.right
                    text: root.plan ? root.plan.perMonthText : ""
                    color: Theme.textMuted
                    style: KxTextStyles.itemMeta
                }
            }
        }
    }
}
