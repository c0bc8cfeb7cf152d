import QtQuick
import Korvanta

// The realm bar: 6 high, filled from the left to `fill` (0..1); a screen reader reads it
// as a progress bar with its percentage.
KxProgressBar {
    property real fill: 0

    value: fill
    implicitHeight: 6
    height: 6
    radius: 3
    fillColor: Theme.green
    trackColor: Theme.line
}
