import QtQuick
import Korvanta

// The router's view: the pages of the root navigator, full-window pages and the shell
// alike.
Item {
    id: root
    objectName: "router-view"

    readonly property QtObject router: routing.router

    RouterViewState { id: routing }

    RouteNavigatorView {
        objectName: "root-navigator"
        anchors.fill: parent
        navigator: routing.rootNavigator
    }
}
