import QtQuick
import Korvanta

// The gold button: bold label on gold, light gold while hovered or pressed.
KxButtonBase {
    colors: KxButtonColorSets.primary
    fontWeight: 700
}
