import QtQuick
import Korvanta

// A compact TV pill in 14. It draws no ring: its row shows one through TvFocusWithin.
// `danger` marks delete and cancel chips.
TvFocusPill {
    ringRadius: 10
    textSize: 14
    pillHeight: 36
    horizontalPadding: 16
    showRing: false
}
