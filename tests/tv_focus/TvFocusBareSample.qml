import QtQuick
import Korvanta

// The rows page with no sidebar anywhere.
FocusScope {
    TvRowsPage {
        anchors.fill: parent
    }
}
