import QtQuick
import Korvanta

// The phone's bottom navigation: one item per destination, of equal width, gold for the
// current one. 76 high plus the bottom safe area, with a 1-wide line along its top.
// Activating an item asks for it by index; that is its only action.
Rectangle {
    id: bar
    objectName: "kx-bottom-nav"

    property int selectedIndex: -1
    property var destinations: []
    property real safeAreaBottom: 0

    signal select(int index)

    implicitHeight: 76 + safeAreaBottom
    color: Theme.navBar

    Accessible.role: Accessible.Grouping
    Accessible.name: navState.label

    KxBottomNavState { id: navState }

    Rectangle {
        objectName: "kx-bottom-nav-border"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.divider
    }

    Row {
        id: items
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.bottomMargin: bar.safeAreaBottom + 8

        Repeater {
            model: bar.destinations

            KxTvFocusable {
                id: item
                required property var modelData
                required property int index
                readonly property bool selected: index === bar.selectedIndex
                readonly property color tint: selected ? Theme.gold : Theme.textMuted

                objectName: "kx-bottom-nav-item-" + modelData.id
                width: bar.destinations.length > 0 ? items.width / bar.destinations.length : 0
                height: items.height
                autofocus: false
                ringRadius: 12
                focusScale: 1
                ringWidth: 2
                ringGap: -2
                showRing: true
                semanticsLabel: modelData.spokenLabel
                Accessible.selected: selected
                onActivate: bar.select(index)

                Item {
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        spacing: 0

                        KxIcon {
                            objectName: "kx-bottom-nav-icon"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: item.modelData.icon !== ""
                            svg: item.modelData.icon
                            size: 22
                            color: item.tint
                        }
                        Item { width: 1; height: 4 }
                        KxText {
                            objectName: "kx-bottom-nav-label"
                            width: parent.width
                            leftPadding: 4
                            rightPadding: 4
                            horizontalAlignment: Text.AlignHCenter
                            text: item.modelData.label
                            style: item.selected ? KxTextStyles.navLabel.weighted(600) : KxTextStyles.navLabel
                            color: item.tint
                            maximumLineCount: 1
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
