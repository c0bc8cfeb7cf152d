import QtQuick
import Korvanta

// The phone downloads view alone in a window.
Item {
    PhoneDownloadsView {
        anchors.fill: parent
    }
}
