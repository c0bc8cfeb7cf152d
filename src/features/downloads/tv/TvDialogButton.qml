import QtQuick
import Korvanta

// A TV dialog's button: 56 high, its label centred in 18.
TvFocusPill {
    ringRadius: 14
    textSize: 18
}
