import QtQuick
import Korvanta

// The desktop player's bottom bar: the seek row above the controls row.
VideoOverlayRegion {
    id: root
    required property WinPlayerScreenState screen
    // While the column slides, the seek bar still draws.
    property bool sliding: false
    // The player's height, which the episode panel opens around.
    property real playerHeight: 0
    objectName: "bottom-bar"
    height: bottomStack.implicitHeight + 24
    // Its fill and controls are not drawn once the column has slid out (the bar keeps its
    // place in the column): the window then draws only the video at each frame. Opacity,
    // not visibility, so that a control holding the focus keeps it and stays on the bus.
    readonly property bool drawn: root.screen.controlsShown || root.sliding
    Rectangle {
        anchors.fill: parent
        color: "#99000000"
        opacity: root.drawn ? 1 : 0
    }
    TapHandler {
        gesturePolicy: TapHandler.DragThreshold
        onPressedChanged: if (pressed) root.screen.poke()
    }
    Column {
        id: bottomStack
        x: 16
        y: 12
        width: parent.width - 32
        spacing: 4
        opacity: root.drawn ? 1 : 0

        WinPlayerSeekRow {
            screen: root.screen
            sliding: root.sliding
        }
        WinPlayerControlsRow {
            screen: root.screen
            playerHeight: root.playerHeight
        }
    }
}
