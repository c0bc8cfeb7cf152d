import QtQuick
import Korvanta

// A label without a box: gold, or coral when `destructive`; small, radius 10, 13 high.
// Screens set its height (36 or 28) and padding (10 or 0).
KxButtonBase {
    property bool destructive: false

    colors: KxButtonColorSets.text(destructive)
    size: KxButtonSize.Small
    fontWeight: 600
    radius: 10
    fontSize: 13
}
