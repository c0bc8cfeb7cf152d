import QtQuick
import Korvanta

// The dark button in one of two tones: `KxSecondaryTone.Alt` (the default) or `.High`.
KxButtonBase {
    property int tone: KxSecondaryTone.Alt

    colors: KxButtonColorSets.secondary(tone)
    fontWeight: 600
}
