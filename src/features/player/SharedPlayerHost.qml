import QtQuick
import Korvanta

// The shared player's layer over the shell: the one hosted watch screen (shown only full
// screen) and the mini window over pages other than the playing title's. Every decision
// is the host state's; this file only lays the layers out.
Item {
    id: root
    objectName: "shared-player-host"

    property string location: ""
    property real bottomInset: 0
    readonly property SharedPlayerHostState hostState: stateObject
    // The mini window: the shell puts its buttons into the Tab chain after the page's.
    readonly property Item miniWindow: mini
    // Where the mini window stands in the item tree, when not here: a layer of the shell
    // as large as this host (the phone's, between the page and the bottom bar).
    property Item miniLayer: null

    SharedPlayerHostState {
        id: stateObject
        view: root
        location: root.location
        bottomInset: root.bottomInset
        areaWidth: root.width
        areaHeight: root.height
    }

    Component.onCompleted: {
        stateObject.begin()
        stateObject.setVideoParking(parking)
        stateObject.setMiniWindow(mini)
    }

    // Where the shared picture waits while no frame shows it: in the window, never drawn.
    Item {
        id: parking
        objectName: "shared-video-parking"
        width: 1
        height: 1
        opacity: 0
        enabled: false
    }

    // The hosted watch screen lives from the first play to the next stop; outside full
    // screen it runs hidden and takes no pointer.
    Loader {
        id: watchLoader
        objectName: "shared-watch"
        anchors.fill: parent
        active: stateObject.hasState
        visible: stateObject.placement === "fullscreen"
        enabled: visible
        z: 2
        sourceComponent: WatchScreen {
            movieAlias: stateObject.alias
            episodeId: stateObject.episodeId
            inSharedHost: true
            fullscreen: stateObject.fullscreen
            generation: stateObject.generation
            Component.onCompleted: stateObject.adopt(watchState)
        }
    }

    // The mini window, dragged by the pointer; a pull far enough past the bottom closes.
    Item {
        id: mini
        objectName: "shared-mini"
        parent: root.miniLayer ? root.miniLayer : root
        // It plays on across pages, wherever it stands: its focus stays with it.
        readonly property bool keepsFocusAcrossPages: true
        visible: stateObject.hasState && stateObject.placement === "mini"
        x: stateObject.miniX
        y: stateObject.miniY
        width: stateObject.miniWidth
        height: stateObject.miniHeight
        z: 1
        // A page scrolls what the keys focus clear of it.
        KxRevealCover { target: mini }

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 4
            radius: 12
            color: "#66000000"
        }

        DragHandler {
            id: drag
            target: null
            property point last: Qt.point(0, 0)
            onActiveChanged: {
                if (active) {
                    last = centroid.scenePosition
                    stateObject.dragStart()
                } else {
                    stateObject.dragEnd()
                }
            }
            onCentroidChanged: {
                if (!active)
                    return
                const at = centroid.scenePosition
                stateObject.dragUpdate(at.x - last.x, at.y - last.y)
                last = at
            }
        }

        Item {
            anchors.fill: parent
            layer.enabled: false
            clip: true
            Loader {
                anchors.fill: parent
                active: mini.visible
                sourceComponent: SharedPlayerFrame {
                    radius: 12
                    mini: true
                    onOpen: () => stateObject.openMovie()
                }
            }
        }
    }
}
