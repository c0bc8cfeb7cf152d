import QtQuick
import Korvanta

// A router's root navigator filling the test window, as the app's router view shows it.
Item {
    id: host
    required property QtObject navigator

    RouteNavigatorView {
        anchors.fill: parent
        navigator: host.navigator
    }
}
