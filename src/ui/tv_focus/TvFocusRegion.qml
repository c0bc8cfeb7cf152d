import QtQuick
import Korvanta

// Wraps the content of a TV screen whose rows (TvRow) steer the focus: the first focus
// when the screen opens, Up and Down between rows, and Back while the focus is inside,
// which moves it to the sidebar's selected entry and keeps the screen.
FocusScope {
    id: root

    default property alias content: body.data
    readonly property KxTvFocusRegionState regionState: tvRegion

    KxTvFocusRegionState {
        id: tvRegion
        view: root
    }

    Keys.onPressed: (event) => { event.accepted = tvRegion.backKey(event.key, event.isAutoRepeat) }

    Item {
        id: body
        anchors.fill: parent
    }
}
