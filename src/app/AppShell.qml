import QtQuick
import Korvanta

// The frame of every page of the shell group: it gets the router's current location and
// the shell's own navigator, which shows the routed page.
Item {
    id: shell
    objectName: "app-shell"

    property QtObject navigator
    readonly property string location: navigator ? navigator.location : ""

    RouteNavigatorView {
        objectName: "shell-navigator"
        anchors.fill: parent
        navigator: shell.navigator
    }
}
