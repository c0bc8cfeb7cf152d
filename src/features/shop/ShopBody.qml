import QtQuick
import Korvanta

// The shop's body: loading, the catalogue's error, or the status area, the donate button
// (signed in), the tab bar and the selected tab, which a fast horizontal fling changes.
Column {
    id: root
    objectName: "shop-body"

    required property ShopScreenState shopState
    property bool desktop: false
    readonly property int look: desktop ? FormFactor.Desktop : FormFactor.Phone
    readonly property string tab: shopState.selectedKey

    spacing: 16

    KxLoadingState {
        objectName: "shop-loading"
        visible: root.shopState.bodyView === "loading"
        width: root.width
        layout: root.look
        variant: KxLoadingVariant.List
        count: 4
        label: "Đang tải"
    }
    RankingErrorBlock {
        objectName: "shop-error"
        visible: root.shopState.bodyView === "error"
        width: root.width
        layout: root.look
        title: root.shopState.errorTitle
        message: root.shopState.errorMessage
        network: root.shopState.errorNetwork
        onRetry: root.shopState.refresh()
    }
    Column {
        objectName: "shop-catalogue"
        visible: root.shopState.bodyView === "catalogue"
        width: root.width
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
        Item {
            id: swipeArea
            objectName: "shop-swipe-area"
            width: parent.width
            height: content.height

            DragHandler {
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                onActiveChanged: {
                    if (!active)
                        root.shopState.swipeEnded(centroid.velocity.x)
                }
            }
            Column {
                id: content
                width: parent.width

                ShopCatalogView {
                    visible: root.tab !== "__top" && root.tab !== "__inventory"
                    width: parent.width
                    shopState: root.shopState
                    desktop: root.desktop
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
}
