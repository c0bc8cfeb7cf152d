import QtQuick
import Korvanta

// The desktop page's top row: the offline strip (stored copy) or the renewal strip (when
// due) filling the width, then the refresh button; else the button alone at the right.
Item {
    id: root

    required property HomeViewState home

    readonly property bool offline: home.fromCache
    readonly property bool renewal: !offline && home.renewalDue

    implicitHeight: 44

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
        icon: KxIcons.refresh
        label: "Tải lại trang chủ"
        size: 44
        iconSize: 22
        enabled: !root.home.loading
        onPressed: root.home.reload()
    }
}
