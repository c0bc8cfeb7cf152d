import QtQuick
import Korvanta

// "/thanh-toan?order=…": the web notice where VIP is not sold here, the route's TV page
// on TV, else the payment view of the order.
Rectangle {
    id: root
    objectName: "payment-screen"

    property string orderCode: ""
    property bool fromMovie: false
    property url tvPage
    property var tvPageProperties: ({})
    readonly property PaymentPageState paymentState: paymentPage

    color: Theme.background

    VipWebOnlyState {
        id: gate
        view: root
    }
    PaymentPageState {
        id: paymentPage
        view: root
        orderCode: root.orderCode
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
                    PaymentView {
                        desktop: false
                        payment: paymentPage
                        Component.onCompleted: {
                            if (gate.purchaseHidden)
                                return
                            paymentPage.desktop = false
                            paymentPage.open()
                        }
                    }
                }
                desktop: Component {
                    PaymentView {
                        desktop: true
                        payment: paymentPage
                        Component.onCompleted: {
                            if (gate.purchaseHidden)
                                return
                            paymentPage.desktop = true
                            paymentPage.open()
                        }
                    }
                }
                tv: Component {
                    Loader {
                        objectName: "payment-tv-page"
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
