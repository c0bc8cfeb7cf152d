import QtQuick
import Korvanta

// A TV dialog's option: 56 high, its label left-aligned in 17 on one line, cut with an
// ellipsis when too long.
TvFocusPill {
    ringRadius: 14
    textSize: 17
    alignLeft: true
}
