import QtQuick
import Korvanta

// "/phim/:alias/anh": one title's images on a black stage. The state sits above the
// layouts, so the index, zooms and transforms stay when the window crosses the desktop
// width; on TV the TV gallery shows instead.
Rectangle {
    id: root
    objectName: "movie-gallery-screen"

    property string screen: "MovieGalleryScreen"
    property string alias: ""
    property int initialIndex: 0
    readonly property MovieGalleryState galleryState: galleryState

    color: "black"

    MovieGalleryState {
        id: galleryState
        view: root
        movieAlias: root.alias
        startIndex: root.initialIndex
    }
    Component.onCompleted: galleryState.open()

    // Key presses and repeats act; key releases are not handled.
    Keys.onPressed: event => { event.accepted = galleryState.handleKey(event.key, event.modifiers) }
    // On TV the focus the page is given goes on to the TV view, which handles its own keys.
    onActiveFocusChanged: {
        if (activeFocus && FormFactor.layout === FormFactor.Tv && layouts.item)
            layouts.item.forceActiveFocus()
    }

    LayoutSwitch {
        id: layouts
        anchors.fill: parent
        phone: Component {
            Loader {
                active: galleryState.status === "viewer"
                focus: true
                sourceComponent: Component { GalleryPhoneView { gallery: galleryState } }
                onLoaded: item.forceActiveFocus()
            }
        }
        desktop: Component {
            Loader {
                active: galleryState.status === "viewer"
                focus: true
                sourceComponent: Component { GalleryDesktopView { gallery: galleryState } }
                onLoaded: item.forceActiveFocus()
            }
        }
        tv: Component {
            TvGalleryView {
                gallery: galleryState
            }
        }
    }

    GalleryShell {
        anchors.fill: parent
        visible: galleryState.status !== "viewer" && FormFactor.layout !== FormFactor.Tv
        onClose: galleryState.close()

        KxSkeleton {
            objectName: "gallery-loading"
            anchors.fill: parent
            visible: galleryState.status === "loading"
            radius: 0
        }
        KxErrorState {
            objectName: "gallery-error"
            anchors.centerIn: parent
            width: Math.min(420, parent.width - 32)
            visible: galleryState.status === "error"
            layout: FormFactor.Phone
            title: galleryState.errorTitle
            message: galleryState.errorMessage
            icon: galleryState.errorNetwork ? "wifi-off" : ""
            retryLabel: "Thử lại"
            onRetry: galleryState.retry()
        }
        KxEmptyState {
            objectName: "gallery-empty"
            anchors.centerIn: parent
            width: Math.min(420, parent.width - 32)
            visible: galleryState.status === "empty"
            layout: FormFactor.Phone
            title: "Phim chưa có ảnh"
        }
    }
}
