import QtQuick
import Korvanta

// The router's view as the desktop app frames it, over the window's one snack bar host.
// On the phone layout Escape stands for the system's back, as in the app: `backs` counts
// the backs no page used.
Item {
    id: frame
    property int backs: 0

    KxPhoneBackKeys {
        view: frame
        onBackRequested: frame.backs++
    }
    RouterView {
        anchors.fill: parent
    }
    KxSnackBarHost {
        anchors.fill: parent
        z: 1000
    }
}
