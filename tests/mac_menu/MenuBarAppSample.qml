import QtQuick
import Korvanta

// The menu bar around the router's view, as the root view wraps the app's pages.
MacMenuBar {
    id: root
    property var navigated: []
    navigate: function(location) { root.navigated = root.navigated.concat([location]) }

    RouterView {
        anchors.fill: parent
    }
}
