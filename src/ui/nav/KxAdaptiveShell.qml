import QtQuick
import Korvanta

// Picks the shell for the current layout: the phone shell with its bottom bar, the TV
// shell with its icon sidebar, or the desktop shell with its sidebar, search field and
// VIP card. Each gets its own list and the index of the current entry in it (-1 when
// that list lacks it: no entry shows as selected) and reports choices by id.
LayoutSwitch {
    id: root
    objectName: "kx-adaptive-shell"

    property string currentId: "home"
    property Item body: null
    property var phoneDestinations: []
    property var desktopDestinations: []
    property var tvDestinations: []
    property Component vipCard: null
    property bool showBottomBar: false
    property real safeAreaBottom: 0
    // The shell's layer for what floats over the page, between the page and the bottom
    // bar (the phone's); null where the shell has none.
    readonly property Item floatingLayer: item && item.floatingLayer ? item.floatingLayer : null

    signal select(string id)
    signal search(string text)

    function selectIn(list, index) {
        if (index >= 0 && index < list.length)
            root.select(list[index].id)
    }

    phone: Component {
        KxPhoneShell {
            selectedIndex: KxNavDestinations.indexOfId(root.phoneDestinations, root.currentId)
            destinations: root.phoneDestinations
            body: root.body
            showBottomBar: root.showBottomBar
            safeAreaBottom: root.safeAreaBottom
            onSelect: (index) => root.selectIn(root.phoneDestinations, index)
        }
    }
    tv: Component {
        KxTvShell {
            selectedIndex: KxNavDestinations.indexOfId(root.tvDestinations, root.currentId)
            destinations: root.tvDestinations
            body: root.body
            onSelect: (index) => root.selectIn(root.tvDestinations, index)
        }
    }
    desktop: Component {
        KxDesktopShell {
            selectedIndex: KxNavDestinations.indexOfId(root.desktopDestinations, root.currentId)
            destinations: root.desktopDestinations
            body: root.body
            vipCard: root.vipCard
            onSelect: (index) => root.selectIn(root.desktopDestinations, index)
            onSearch: (text) => root.search(text)
        }
    }
}
