import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// "/tu-bao-cac": the item shop. Phone: the top bar over the scrolling body; desktop: the
// body in a centred column at most 1240 wide under a back button and the title (the
// switched-off note in the account pages' frame); TV: the remote-driven view with its own
// tab and dialogs. One state runs the purchase and wear flows of every layout.
Item {
    id: root
    objectName: "shop-screen"

    readonly property ShopScreenState shopState: shop

    ShopScreenState {
        id: shop
        view: root
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            Rectangle {
                objectName: "shop-phone"
                color: Theme.background
                Component.onCompleted: shop.open()

                KxTopBar {
                    id: bar
                    width: parent.width
                    title: "Tụ Bảo Các"
                    onBack: shop.back()
                }
                ShopOffState {
                    visible: !shop.shopEnabled
                    anchors.top: bar.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                }
                ShopBody {
                    visible: shop.shopEnabled
                    anchors.top: bar.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    shopState: shop
                    desktop: false
                }
            }
        }
        desktop: Component {
            Rectangle {
                objectName: "shop-desktop"
                color: Theme.background
                Component.onCompleted: shop.open()

                Loader {
                    anchors.fill: parent
                    active: !shop.shopEnabled
                    sourceComponent: Component {
                        AccountDesktopPage {
                            title: "Tụ Bảo Các"
                            maxWidth: 1240
                            ShopOffState { height: 420 }
                        }
                    }
                }
                ShopBody {
                    visible: shop.shopEnabled
                    anchors.fill: parent
                    shopState: shop
                    desktop: true
                }
            }
        }
        tv: Component {
            TvShopView {
                objectName: "shop-tv"
                shopState: shop
                Component.onCompleted: shop.open()
            }
        }
    }
}
