import QtQuick
import QtQuick.Controls
import Korvanta

// A drop-down menu on the app's dark surface, its items lit on hover and press.
Menu {
    palette.light: Theme.line
    palette.midlight: Theme.line
    background: Rectangle {
        implicitWidth: 200
        radius: 12
        color: Theme.surfaceHigh
        border.color: Theme.line
    }
}
