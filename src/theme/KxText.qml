import QtQuick
import Korvanta

// A text in one of the named styles. Line heights are multiples of the font size, as
// the styles give them; texts are shown as plain text, never as markup. Screen readers
// read it as a static text, whole even where it is elided; an empty one, one inside a
// control (which speaks its own name) and the label of a control (`labelFor`) are left
// out.
Text {
    property textStyle style: KxTextStyles.body
    // The control (or group) this text is the visible label of, which speaks the same
    // words as its name: a reader hears them once, from the control, so the text itself
    // is left out.
    property Item labelFor: null

    font.family: style.family
    font.pixelSize: Math.max(1, Math.round(style.size))
    font.weight: style.weight
    color: style.color
    lineHeightMode: style.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: style.lineHeight > 0 ? style.lineHeight * font.pixelSize : 1.0
    textFormat: Text.PlainText

    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // Inside a control its words are the control's name, not a text of their own; so
    // are a label's, beside the control it names.
    Accessible.ignored: text === "" || labelFor !== null
                        || (Accessible.role === Accessible.StaticText && reading.withinControl)

    KxTextReading {
        id: reading
    }
}
