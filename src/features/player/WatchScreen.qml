import QtQuick
import Korvanta

// "/xem" and the shared player's hosted copy: one view per phase of the watch screen.
Item {
    id: root
    objectName: "watch-screen"

    property string screen: "WatchScreen"
    property string movieAlias: ""
    property string episodeId: ""
    property bool inSharedHost: false
    property bool fullscreen: false
    property int generation: 0

    readonly property WatchScreenState watchState: stateObject

    WatchScreenState {
        id: stateObject
        view: root
    }

    Component.onCompleted: {
        stateObject.movieAlias = root.movieAlias
        stateObject.episodeId = root.episodeId
        stateObject.inSharedHost = root.inSharedHost
        stateObject.fullscreen = root.fullscreen
        stateObject.generation = root.generation
        stateObject.begin()
        stateObject.primeVideo(videoPrimer)
    }
    Component.onDestruction: stateObject.dispose()

    // The player's own screen is opaque and fills the page: the page's fill under it would
    // only cost a frame's worth of painting each time the video moves on.
    Rectangle {
        anchors.fill: parent
        visible: !stateObject.showsNothing && !(stateObject.phase === "playing" && stateObject.player)
        color: stateObject.blackPage ? "#000000" : Theme.background
    }

    Item {
        id: videoPrimer
        anchors.fill: parent
    }

    Loader {
        anchors.fill: parent
        active: !stateObject.showsNothing
        sourceComponent: stateObject.phase === "playing" && stateObject.player ? playerView
                       : stateObject.phase === "loading" || stateObject.phase === "playing" ? backdropView
                       : stateObject.phase === "vip" ? vipView
                       : stateObject.phase === "failed" ? errorView
                       : stoppedView
    }

    Component {
        id: playerView
        WinPlayerScreen {
            screen: stateObject.player
        }
    }

    Component {
        id: backdropView
        WatchBackdrop {
            watchState: stateObject
        }
    }

    Component {
        id: vipView
        WatchVipView {
            watchState: stateObject
        }
    }

    Component {
        id: errorView
        WatchErrorView {
            watchState: stateObject
        }
    }

    Component {
        id: stoppedView
        OtherDeviceView {
            objectName: "watch-stopped"
            deviceView: stateObject.stoppedView
        }
    }
}
