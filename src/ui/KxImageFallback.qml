import QtQuick
import Korvanta

// The neutral stand-in for a picture that has no address or could not be loaded: the
// film icon (28, faint) centred on the high surface. `radius` rounds it like the box
// it stands in.
Rectangle {
    objectName: "kx-image-fallback"
    color: Theme.surfaceHigh
    Accessible.ignored: true

    KxIcon {
        anchors.centerIn: parent
        svg: KxIcons.film
        size: 28
        color: Theme.textFaint
    }
}
