import QtQuick
import Korvanta

// Shown while the first configuration loads, and before that while the start-up steps
// run (the system key store may be asking for its password): the wordmark and, 24
// below it, the gold spinner, centred on the app background. No controls.
Rectangle {
    id: root
    objectName: "config-splash"

    color: Theme.background

    SplashState { id: splashState }

    Column {
        anchors.centerIn: parent
        spacing: 24

        KxLogo {
            objectName: "config-splash-logo"
            anchors.horizontalCenter: parent.horizontalCenter
            fontSize: 28
        }
        KxSpinner {
            objectName: "config-splash-spinner"
            anchors.horizontalCenter: parent.horizontalCenter
            size: 22
            color: Theme.gold
            semanticsLabel: splashState.loadingLabel
            // Up until a configuration arrives, which takes long without a network.
            longWait: true
        }
    }
}
