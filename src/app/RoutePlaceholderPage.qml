import QtQuick
import Korvanta

// Stands for a screen that is not there yet: its own title and back button above a
// "coming soon" notice. It keeps the screen's name, location and arguments.
Rectangle {
    id: page
    objectName: "route-placeholder-page"

    property string screen
    property string location
    property var arguments: ({})
    property string title
    property alias backLocation: pageState.backLocation

    color: Theme.background

    ComingSoonPageState { id: pageState }

    KxTopBar {
        id: topBar
        objectName: "route-placeholder-top-bar"
        width: parent.width
        title: page.title
        onBack: pageState.goBack(page)
    }

    KxEmptyState {
        objectName: "route-placeholder-notice"
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        title: pageState.heading
        message: pageState.message
    }
}
