import QtQuick
import Korvanta

// One desktop sidebar entry: 42 high, the label in gold while selected, the badge tag
// after it ("Miễn phí" as a green pill). Its background marks the selected entry, else
// the hovered one. A click or an activation key chooses it; it never takes focus by
// itself.
KxTvFocusable {
    id: root

    property var destination: ({})
    property bool selected: false

    objectName: "kx-sidebar-item-" + (destination.id || "")
    implicitHeight: 42
    autofocus: false
    ringRadius: 10
    focusScale: 1
    ringWidth: 2
    ringGap: 1
    showRing: true
    semanticsLabel: destination.spokenLabel || ""
    Accessible.selected: selected

    Rectangle {
        objectName: "kx-sidebar-item-box"
        radius: 10
        color: root.selected ? Theme.surfaceHigh : root.hovered ? Theme.surface : "transparent"
        Behavior on color { ColorAnimation { duration: 120 } }

        Item {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12

            KxText {
                id: label
                objectName: "kx-sidebar-item-label"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, parent.width - (badge.visible ? badge.width + 8 : 0))
                text: root.destination.label || ""
                style: KxTextStyles.itemTitle.spaced(1.2)
                color: root.selected ? Theme.gold : Theme.textLight
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                Accessible.ignored: true
            }

            Rectangle {
                id: badge
                objectName: "kx-sidebar-item-badge"
                readonly property bool free: root.destination.freeBadge === true
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: (root.destination.badge || "") !== ""
                width: badgeText.implicitWidth + (free ? 16 : 0)
                height: badgeText.implicitHeight + (free ? 4 : 0)
                radius: 6
                color: free ? Theme.greenContainer : "transparent"

                KxText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: root.destination.badge || ""
                    style: badge.free ? KxTextStyles.itemMeta.weighted(700) : KxTextStyles.itemMeta
                    color: badge.free ? Theme.onGreenContainer : Theme.textMuted
                    Accessible.ignored: true
                }
            }
        }
    }
}
