import QtQuick
import Korvanta

// The text style of the phone downloads screens: "BeVietnamPro" at `size`, in the light
// text colour unless `color` is given, regular unless `weight` is given, and with a line
// height of `lineHeightRatio` times the size when it is above 0. Always plain text, read
// by screen readers as a static text (not when empty or inside a control).
Text {
    property real size: 14
    property int weight: Font.Normal
    property real lineHeightRatio: 0

    color: Theme.textLight
    font.family: Theme.fontFamily
    font.pixelSize: Math.max(1, Math.round(size))
    font.weight: weight
    lineHeightMode: lineHeightRatio > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: lineHeightRatio > 0 ? lineHeightRatio * font.pixelSize : 1.0
    textFormat: Text.PlainText

    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // Inside a control its words are the control's name, not a text of their own.
    Accessible.ignored: text === "" || (Accessible.role === Accessible.StaticText && reading.withinControl)

    KxTextReading {
        id: reading
    }
}
