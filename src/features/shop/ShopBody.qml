import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The shop's scrolling page: loading, the catalogue's error, or the status area, the
// donate button (signed in), the tab bar and the selected tab, which a fast horizontal
// fling changes. The parts above the tab are the list's header and the bag, the top
// list or the empty category its footer; a category's cards are the list's rows, so only
// the rows near the view are built, and they are reused while it scrolls. On the desktop
// the content is centred, at most 1240 wide and 32 in from each side, under the back
// button and title; on the phone 16 in from each side.
ListView {
    id: root
    objectName: "shop-scroll"
    // The header, the rows and the footer are read and tabbed through as they stand.
    KxReadingOrder { view: root }

    required property ShopScreenState shopState
    property bool desktop: false
    readonly property int look: desktop ? FormFactor.Desktop : FormFactor.Phone
    readonly property string tab: shopState.selectedKey
    readonly property bool catalogueShown: shopState.bodyView === "catalogue"
    readonly property bool categoryShown: catalogueShown && tab !== "__top" && tab !== "__inventory"
    readonly property real innerWidth: desktop ? Math.min(1240, width - 64) : width - 32
    readonly property real innerX: (width - innerWidth) / 2
    readonly property real pageTop: desktop ? 20 : 8
    readonly property real pageBottom: desktop ? 40 : 32
    readonly property real gap: desktop ? 16 : 10
    readonly property int columns: shopState.catalogColumns(innerWidth, desktop)
    readonly property real cardWidth: (innerWidth - (columns - 1) * gap) / columns

    boundsBehavior: Flickable.StopAtBounds
    clip: true
    reuseItems: true
    keyNavigationEnabled: false
    highlightFollowsCurrentItem: false
    ScrollBar.vertical: ScrollBar { visible: root.desktop }
    // The header grows as the status and the tabs arrive, above the first row the list
    // holds in place: a page the user has not scrolled yet stays at its top.
    property bool scrolled: false
    onMovementStarted: scrolled = true

    ShopCatalogView.Rows {
        id: catalogueRows
        sections: root.categoryShown ? root.shopState.sections : []
        columns: root.columns
    }
    // A count: a change of the cards alone (one turning busy) updates the rows built
    // instead of building them anew.
    model: catalogueRows.rows.length
    delegate: Item {
        id: cell
        // The row at the context's `index`, which follows the row the list reuses it for.
        width: root.width
        height: line.height
        ShopCatalogView {
            id: line
            x: root.innerX
            width: root.innerWidth
            shopState: root.shopState
            row: catalogueRows.rows[index]
            desktop: root.desktop
            columns: root.columns
            cardWidth: root.cardWidth
        }
    }

    header: Item {
        width: root.width
        height: root.pageTop + top.height + (root.catalogueShown ? 16 : 0)
        onHeightChanged: if (!root.scrolled) root.positionViewAtBeginning()
        Column {
            id: top
            x: root.innerX
            y: root.pageTop
            width: root.innerWidth
            spacing: 20

            Loader {
                active: root.desktop
                visible: active
                width: parent.width
                sourceComponent: Component {
                    AccountDesktopHeader { title: "Tụ Bảo Các" }
                }
            }
            Column {
                objectName: "shop-body"
                width: parent.width
                spacing: 16

                KxLoadingState {
                    objectName: "shop-loading"
                    visible: root.shopState.bodyView === "loading"
                    width: parent.width
                    layout: root.look
                    variant: KxLoadingVariant.List
                    count: 4
                    label: "Đang tải"
                }
                RankingErrorBlock {
                    objectName: "shop-error"
                    visible: root.shopState.bodyView === "error"
                    width: parent.width
                    layout: root.look
                    title: root.shopState.errorTitle
                    message: root.shopState.errorMessage
                    network: root.shopState.errorNetwork
                    onRetry: root.shopState.refresh()
                }
                Column {
                    objectName: "shop-catalogue"
                    visible: root.catalogueShown
                    width: parent.width
                    spacing: 16

                    ShopStatusArea {
                        width: parent.width
                        shopState: root.shopState
                        desktop: root.desktop
                    }
                    KxOutlineButton {
                        objectName: "shop-donate"
                        visible: root.shopState.signedIn
                        width: root.desktop ? implicitWidth : parent.width
                        expand: !root.desktop
                        fontSize: root.desktop ? 14 : 13
                        icon: KxIcons.handHeart
                        label: "Nạp linh thạch x2: đóng góp Quỹ xây dựng tông môn"
                        semanticsLabel: label
                        onPressed: root.shopState.donate()
                    }
                    ShopTabBar {
                        width: parent.width
                        tabs: root.shopState.tabs
                        selectedKey: root.tab
                        desktop: root.desktop
                        onSelected: key => root.shopState.selectTab(key)
                    }
                }
            }
        }
    }

    footer: Item {
        width: root.width
        height: (root.catalogueShown ? rest.height : 0) + root.pageBottom
        Column {
            id: rest
            objectName: "shop-swipe-area"
            x: root.innerX
            width: root.innerWidth
            visible: root.catalogueShown

            DragHandler {
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                onActiveChanged: {
                    if (!active)
                        root.shopState.swipeEnded(centroid.velocity.x)
                }
            }
            KxEmptyState {
                visible: root.categoryShown && root.shopState.sections.length === 0
                width: parent.width
                layout: root.look
                title: "Chưa có vật phẩm nào"
            }
            ShopInventoryView {
                visible: root.tab === "__inventory"
                width: parent.width
                shopState: root.shopState
                desktop: root.desktop
            }
            Loader {
                active: root.tab === "__top"
                visible: active
                width: parent.width
                sourceComponent: Component {
                    ShopTopView {
                        desktop: root.desktop
                    }
                }
            }
        }
    }
}
