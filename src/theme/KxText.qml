import QtQuick
import Korvanta

// A text in one of the named styles. Line heights are multiples of the font size, as
// the styles give them; texts are shown as plain text, never as markup.
Text {
    property textStyle style: KxTextStyles.body

    font.family: style.family
    font.pixelSize: Math.max(1, Math.round(style.size))
    font.weight: style.weight
    color: style.color
    lineHeightMode: style.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: style.lineHeight > 0 ? style.lineHeight * font.pixelSize : 1.0
    textFormat: Text.PlainText
}
