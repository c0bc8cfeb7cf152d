import QtQuick
import Korvanta

// The desktop downloads view alone in a window.
Item {
    WinDownloadsView {
        anchors.fill: parent
    }
}
