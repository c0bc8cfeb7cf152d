import QtQuick
import Korvanta

// Two TV sidebars on screen at once, the newer one made second.
Row {
    property alias newerVisible: newer.visible

    KxTvSidebar {
        objectName: "older-sidebar"
        width: 118
        height: 720
        destinations: KxNavDestinations.tv
        selectedIndex: 2
    }
    KxTvSidebar {
        id: newer
        objectName: "newer-sidebar"
        width: 118
        height: 720
        destinations: KxNavDestinations.tv
        selectedIndex: 3
    }
}
