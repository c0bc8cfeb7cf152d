import QtQuick
import Korvanta

// "/mua-vip": the web notice where VIP is not sold here, the route's TV page on TV, else
// the buy view on the near-black page.
Rectangle {
    id: root
    objectName: "buy-vip-screen"

    property bool fromMovie: false
    property url tvPage
    property var tvPageProperties: ({})
    readonly property BuyVipState buyState: buyPage

    color: Theme.background

    VipWebOnlyState {
        id: gate
        view: root
    }
    BuyVipState {
        id: buyPage
        view: root
        fromMovie: root.fromMovie
    }

    Loader {
        anchors.fill: parent
        active: gate.purchaseHidden
        sourceComponent: VipWebOnlyScreen {}
    }

    // Nothing of the purchase is built (or fetched) where VIP is not sold here.
    Loader {
        anchors.fill: parent
        active: !gate.purchaseHidden
        sourceComponent: Component {
            LayoutSwitch {
                anchors.fill: parent
                phone: Component {
                    BuyVipView {
                        desktop: false
                        buy: buyPage
                        Component.onCompleted: {
                            if (gate.purchaseHidden)
                                return
                            buyPage.desktop = false
                            buyPage.open()
                        }
                    }
                }
                desktop: Component {
                    BuyVipView {
                        desktop: true
                        buy: buyPage
                        Component.onCompleted: {
                            if (gate.purchaseHidden)
                                return
                            buyPage.desktop = true
                            buyPage.open()
                        }
                    }
                }
                tv: Component {
                    Loader {
                        objectName: "buy-vip-tv-page"
                        focus: true
                        Component.onCompleted: {
                            if (root.tvPage.toString() !== "")
                                setSource(root.tvPage, root.tvPageProperties)
                        }
                    }
                }
            }
        }
    }
}
