import QtQuick
import Korvanta

// The desktop sidebar's VIP card: nothing (zero size) when no card is due, else the
// card "sidebar-vip-card", opening "/mua-vip" when it is tappable.
Item {
    id: root
    objectName: "desktop-sidebar-vip-card"

    readonly property DesktopSidebarVipCardState card: cardState

    DesktopSidebarVipCardState {
        id: cardState
        view: root
    }
    Component.onCompleted: cardState.open()

    implicitWidth: cardState.shown ? box.implicitWidth : 0
    implicitHeight: cardState.shown ? box.implicitHeight : 0

    KxSidebarVipCard {
        id: box
        objectName: "sidebar-vip-card"
        visible: cardState.shown
        width: root.width
        title: cardState.title
        line: cardState.line
        tappable: cardState.tappable
        onTap: cardState.buy()
    }
}
