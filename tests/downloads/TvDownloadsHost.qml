import QtQuick
import Korvanta

// The TV downloads view alone in a window.
Item {
    TvDownloadsView {
        objectName: "tv-downloads-under-test"
        anchors.fill: parent
    }
}
