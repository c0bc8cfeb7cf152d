import QtQuick
import Korvanta

// The menu bar around a plain page, as the root view wraps every page.
MacMenuBar {
    id: root
    property var navigated: []
    navigate: function(location) { root.navigated = root.navigated.concat([location]) }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
}
