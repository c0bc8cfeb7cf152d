import QtQuick
import Korvanta

// The downloads route's screen alone in a window.
Item {
    DownloadsScreen {
        anchors.fill: parent
    }
}
