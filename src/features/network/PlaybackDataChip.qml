import QtQuick
import Korvanta

// The metered data used by this playback, for the player's top bar. Empty while the
// meter has no label. Its text is its accessible name, so each change is reported to
// screen readers as a name change (this Qt has no live-region flag).
Item {
    id: root

    property QtObject engine: null

    implicitWidth: chipState.shown ? box.implicitWidth + 8 : 0
    implicitHeight: chipState.shown ? box.implicitHeight : 0

    PlaybackDataChipState {
        id: chipState
        engine: root.engine
    }

    Rectangle {
        id: box
        objectName: "playback-data-chip"
        visible: chipState.shown
        width: Math.min(implicitWidth, Math.max(0, root.width - 8))
        implicitWidth: label.implicitWidth + 20
        implicitHeight: 26
        radius: 13
        color: "#3A2A08"

        KxText {
            id: label
            objectName: "playback-data-chip-label"
            x: 10
            width: parent.width - 20
            anchors.verticalCenter: parent.verticalCenter
            text: chipState.label
            style: KxTextStyles.sized(KxTextStyles.itemMeta.weighted(700), 12)
            color: "#FFC24A"
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }

        Accessible.role: Accessible.StaticText
        Accessible.name: chipState.label
    }
}
