import QtQuick
import Korvanta

// Reacts on TV to downloads paused for lack of space, wherever the user is; shows its
// content as is.
TvNoSpaceListenerBase {
    objectName: "tv-no-space-listener"

    default property alias content: body.data

    Item {
        id: body
        anchors.fill: parent
    }
}
