import QtQuick
import Korvanta

// The transparent button with a 1-wide border (stronger with `strongBorder`). Its
// medium size sets the label at 14 instead of 15.
KxButtonBase {
    property bool strongBorder: false

    colors: KxButtonColorSets.outline(strongBorder)
    fontWeight: 600
    fontSize: size === KxButtonSize.Medium ? 14 : undefined
}
