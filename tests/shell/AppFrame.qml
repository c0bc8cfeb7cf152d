import QtQuick
import Korvanta

// The router's view as the app frames it: on a TV drawn on the 1280-wide design canvas
// and stretched to the screen; elsewhere as it is.
TvDesignScale {
    active: FormFactor.deviceKind === FormFactor.Tv

    RouterView {
        anchors.fill: parent
    }
}
