import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A titled horizontal row of cards. `delegate` builds card `index` (its root declares
// `required property int index`); while `loading`, 4 poster placeholders `skeletonWidth` wide
// stand in. The heading is a KxSectionHeader with `title` and `badge`, and offers
// `actionLabel` only when the row has an `onAction` handler. Spacing follows `layout`.
// On desktop the row scrolls with arrows that appear while the mouse is over it, where
// it can scroll that way; a click scrolls by 80 % of the visible width (250 ms). The
// focused card is kept in view.
KxMovieRowItem {
    id: root

    property string title: ""
    property int itemCount: 0
    property Component delegate: null
    property Component badge: null
    property bool loading: false
    property real skeletonWidth: 112

    readonly property bool desktop: layout === FormFactor.Desktop
    readonly property int count: loading ? skeletonCount : itemCount
    // The scroll view itself.
    readonly property alias view: list
    readonly property alias scroller: scrollState

    layout: FormFactor.layout
    implicitWidth: 400
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width

        KxSectionHeader {
            id: header
            x: root.metrics.headerInset
            width: root.width - 2 * root.metrics.headerInset
            title: root.title
            layout: root.layout
            badge: root.badge
            actionLabel: root.headerActionLabel
            onAction: root.action()
        }

        Item {
            width: 1
            height: root.metrics.headerSpace
        }

        Item {
            id: scrollerBox
            objectName: "kx-row-scroller"
            width: root.width
            // The scroll bar has its own band under the cards, clear of their titles.
            height: list.height + root.metrics.scrollBarGap + root.metrics.scrollBarThickness

            ListView {
                id: list
                objectName: "kx-row-view"
                width: parent.width
                height: list.contentItem.childrenRect.height + topMargin + bottomMargin
                orientation: ListView.Horizontal
                // Arrow keys move focus between cards (the focus layer), not a current item.
                keyNavigationEnabled: false
                clip: true
                spacing: root.metrics.cardGap
                leftMargin: root.metrics.sidePadding
                rightMargin: root.metrics.sidePadding
                topMargin: root.metrics.verticalPadding
                bottomMargin: root.metrics.verticalPadding
                boundsBehavior: Flickable.StopAtBounds
                cacheBuffer: 400
                reuseItems: true
                model: root.count
                delegate: KxViewCell {
                    width: card ? card.width : 0
                    height: card ? card.height : 0
                    component: root.loading ? placeholder : root.delegate
                    passIndex: !root.loading
                    view: list
                }

                // Placed outside the view (its parent is the box), so it is laid out here.
                ScrollBar.horizontal: ScrollBar {
                    objectName: "kx-row-scrollbar"
                    parent: scrollerBox
                    x: 0
                    y: list.height + root.metrics.scrollBarGap
                    width: list.width
                    height: root.metrics.scrollBarThickness
                    padding: 0
                    active: root.desktop && (hovered || pressed || hover.hovered)
                    visible: root.desktop && list.contentWidth > list.width
                    policy: ScrollBar.AsNeeded
                    contentItem: Rectangle {
                        objectName: "kx-row-scrollbar-thumb"
                        implicitHeight: Theme.scrollBarTheme.thickness
                        radius: Theme.scrollBarTheme.radius
                        color: Theme.scrollThumbColor(parent.hovered || parent.pressed)
                        opacity: parent.active ? 1 : 0
                        Behavior on opacity { NumberAnimation { duration: 200 } }
                    }
                    background: Item {}
                }
            }

            KxRowScrollerState {
                id: scrollState
                // The view's position from its start, and how far it can go.
                offset: list.contentX - list.originX + list.leftMargin
                maxExtent: Math.max(0, list.contentWidth + list.leftMargin + list.rightMargin - list.width)
                viewport: list.width
                hovered: root.desktop && hover.hovered
            }

            NumberAnimation {
                id: scrollAnimation
                target: list
                property: "contentX"
                duration: scrollState.stepMs
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
            }

            component Arrow: Rectangle {
                id: arrow
                property int direction: 1
                width: 40
                height: 40
                radius: 20
                color: "#B30A0F0C"
                anchors.verticalCenter: parent.verticalCenter

                KxIcon {
                    anchors.centerIn: parent
                    svg: KxIcons.chevronRight
                    size: 20
                    color: Theme.cream
                    transform: Scale {
                        origin.x: 10
                        xScale: arrow.direction < 0 ? -1 : 1
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: scrollerBox.step(arrow.direction)
                }

                Accessible.role: Accessible.Button
                Accessible.name: direction < 0 ? scrollState.leftLabel : scrollState.rightLabel
                Accessible.onPressAction: scrollerBox.step(arrow.direction)
            }

            function step(direction) {
                const target = scrollState.stepTarget(direction)
                scrollAnimation.stop()
                scrollAnimation.from = list.contentX
                scrollAnimation.to = target + list.originX - list.leftMargin
                scrollAnimation.start()
            }

            Arrow {
                objectName: "row-arrow-left"
                direction: -1
                x: 4
                visible: scrollState.showLeft
            }
            Arrow {
                objectName: "row-arrow-right"
                direction: 1
                x: parent.width - 4 - width
                visible: scrollState.showRight
            }

            // Above the row and its arrows, so that nothing under the mouse takes the
            // hover away from the scroller (an arrow appearing under the mouse would);
            // it takes no clicks.
            Item {
                anchors.fill: parent
                HoverHandler {
                    id: hover
                    enabled: root.desktop
                }
            }
        }
    }

    Component {
        id: placeholder
        KxPosterSkeleton { width: root.skeletonWidth }
    }
}
