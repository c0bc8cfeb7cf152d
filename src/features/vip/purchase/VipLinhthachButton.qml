import QtQuick
import Korvanta

// "Hoặc mua bằng … linh thạch": buys the plan of `months` with stones after a question;
// takes no space until that plan is known. `done` runs after a purchase.
Item {
    id: root
    objectName: "vip-linhthach-button"

    property int months: 0
    readonly property VipLinhthachButtonState buttonState: buyState

    signal done()

    implicitHeight: buyState.shown ? 46 : 0
    height: implicitHeight
    visible: buyState.shown

    VipLinhthachButtonState {
        id: buyState
        view: root
        months: root.months
        onDone: root.done()
    }
    Component.onCompleted: buyState.open()

    KxOutlineButton {
        objectName: "vip-linhthach-buy"
        anchors.fill: parent
        expand: true
        label: buyState.label
        loading: buyState.buying
        enabled: !buyState.buying
        onPressed: buyState.buy()
    }
}
