import QtQuick
import Korvanta

// The active announcement above the page: the wide banner on desktop, the compact one on
// phones and the focusable one on TV, each with its layout's margins. Takes no space
// while there is nothing to announce.
Item {
    id: root
    objectName: "announcement-banner-host"

    readonly property int layout: root.FormFactor.layout
    readonly property bool tv: layout === FormFactor.Tv
    readonly property real sideMargin: tv ? 48 : (layout === FormFactor.Desktop ? 32 : 16)
    readonly property real topMargin: tv ? 20 : (layout === FormFactor.Desktop ? 12 : 8)

    implicitHeight: activeAnnouncement.shown && banner.item ? root.topMargin + banner.item.implicitHeight : 0

    AnnouncementState {
        id: activeAnnouncement
    }

    Loader {
        id: banner
        x: root.sideMargin
        y: root.topMargin
        width: Math.max(0, root.width - 2 * root.sideMargin)
        height: item ? item.implicitHeight : 0
        active: activeAnnouncement.shown
        sourceComponent: root.tv ? tvBanner : wideOrCompact
    }

    Component {
        id: wideOrCompact
        AnnouncementBanner {
            announcement: activeAnnouncement
            wide: root.layout === FormFactor.Desktop
        }
    }

    Component {
        id: tvBanner
        TvAnnouncementBanner {
            announcement: activeAnnouncement
        }
    }
}
