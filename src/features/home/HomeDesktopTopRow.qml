import QtQuick
import Korvanta

// The desktop page's top row: the offline strip (stored copy) or the renewal strip (when
// due) filling the width, then the refresh button; else the button alone at the right,
// over the hero's top right corner when there is one.
Item {
    id: root

    required property HomeViewState home

    readonly property bool offline: home.fromCache
    readonly property bool renewal: !offline && home.renewalDue
    // Without a strip the row takes no room above the hero: the button sits over the hero's
    // top right corner rather than on an empty band of its own.
    readonly property bool overHero: !offline && !renewal && home.hasHero

    implicitHeight: overHero ? 0 : 44
    z: 1

    HomeOfflineStrip {
        visible: root.offline
        width: root.width - 56
        height: 44
        radius: 12
    }
    HomeRenewalStrip {
        visible: root.renewal
        width: root.width - 56
        home: root.home
        desktop: true
    }
    KxIconButton {
        objectName: "home-refresh"
        anchors.right: parent.right
        anchors.rightMargin: root.overHero ? 12 : 0
        y: root.overHero ? 12 : 0
        background: root.overHero ? Theme.scrim : "transparent"
        icon: KxIcons.refresh
        label: "Tải lại trang chủ"
        size: 44
        iconSize: 22
        enabled: !root.home.loading
        onPressed: root.home.reload()
    }
}
