import QtQuick
import Korvanta

// The router's view with the app's system back, as the root view wires it.
Item {
    id: root

    KxAppState { id: app }

    KxPhoneBackKeys {
        view: root
        onBackRequested: app.systemBack()
    }

    RouterView {
        anchors.fill: parent
    }
}
