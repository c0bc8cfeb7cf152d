import QtQuick
import Korvanta

// The frame of every page of the shell group: the router gives it the shell's own
// navigator, which shows the routed page. The page sits under the announcement banner
// host, inside the phone, TV or desktop shell of the current layout, all under the
// shared player layer. The page is made once: a change of layout or location changes
// the shells around it, never the page.
Item {
    id: shell
    objectName: "app-shell"

    property QtObject navigator
    readonly property string location: navigator ? navigator.location : ""
    readonly property AppShellState shellState: frameState
    // Filled by the VIP area: the card at the bottom of the desktop sidebar.
    property Component vipCard: Component {
        DesktopSidebarVipCard {}
    }
    // Filled by the announcements: the banner above the page.
    property Component announcementBanner: Component {
        AnnouncementHost {}
    }

    AppShellState {
        id: frameState
        location: shell.location
        layout: shell.FormFactor.layout
        // Desktop windows have no safe area.
        safeAreaBottom: 0
        miniPlayerShown: playerHost.hostState.placement === "mini"
        miniPlayerHeight: playerHost.hostState.miniHeight
    }

    // Every page's last controls scroll clear of the mini window.
    KxPageEndPadding {
        page: navigatorView
        padding: frameState.pageEndPadding
    }

    // The mini window's buttons come after the page's last control, before the bottom
    // bar, as they stand on the screen.
    KxTabInsert {
        content: playerHost.miniWindow
        after: bannerHost
    }

    // The shared player layer: the shell, and above it the one shared watch screen once
    // the player area provides it (inline, full screen or as a mini window kept
    // `bottomInset` clear of the bottom).
    Item {
        id: playerLayer
        objectName: "shared-player-layer"
        anchors.fill: parent
        readonly property string location: shell.location
        readonly property real bottomInset: frameState.bottomInset

        KxAdaptiveShell {
            id: adaptiveShell
            objectName: "app-adaptive-shell"
            anchors.fill: parent
            // Under the full-screen player nothing of the shell can be seen: it leaves the
            // window, and so the screen reader's tree, until full screen ends.
            visible: playerHost.hostState.placement !== "fullscreen"
            currentId: frameState.currentId
            body: bannerHost
            phoneDestinations: frameState.phoneDestinations
            desktopDestinations: frameState.desktopDestinations
            tvDestinations: frameState.tvDestinations
            vipCard: shell.vipCard
            showBottomBar: frameState.showBottomBar
            safeAreaBottom: frameState.safeAreaBottom
            onSelect: (id) => frameState.select(id)
            onSearch: (text) => frameState.search(text)
        }

        Item {
            objectName: "shared-player-overlay"
            anchors.fill: parent
            // The player plays on across pages: its focus stays with it when one changes.
            readonly property bool keepsFocusAcrossPages: true
            SharedPlayerHost {
                id: playerHost
                anchors.fill: parent
                location: playerLayer.location
                bottomInset: playerLayer.bottomInset
                // On the phone the mini window stands between the page and the bottom bar.
                miniLayer: adaptiveShell.floatingLayer
            }
        }
    }

    // The announcement banner host around the page. On phone it is enabled on the four
    // tab pages only; elsewhere on every shell page.
    Item {
        id: bannerHost
        objectName: "announcement-host"
        readonly property bool bannerEnabled: frameState.bannerEnabled

        Loader {
            id: banner
            objectName: "announcement-banner-slot"
            // Over the page: the focused banner's ring reaches past its own box.
            z: 1
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: item ? item.implicitHeight : 0
            active: bannerHost.bannerEnabled && shell.announcementBanner !== null
            sourceComponent: shell.announcementBanner
        }

        RouteNavigatorView {
            id: navigatorView
            objectName: "shell-navigator"
            // A page scrolled or sliding in shows only inside its area, never over the
            // banner or the menu bar.
            clip: true
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: banner.bottom
            anchors.bottom: parent.bottom
            navigator: shell.navigator
        }
    }
}
