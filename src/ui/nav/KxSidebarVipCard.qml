import QtQuick
import Korvanta

// A gold-toned card of two lines at the foot of the desktop sidebar. With `tappable` it
// takes focus (a 2-wide gold ring 1 outside, no growth) and a click or an activation key
// runs `tap()`; without, it is plain, takes no focus and is read as text. Never the
// initial focus.
KxTvFocusable {
    id: root

    property string title: ""
    property string line: ""
    property bool tappable: false
    signal tap()

    onActivate: tap()
    enabled: tappable
    autofocus: false
    focusScale: 1
    ringRadius: 15
    ringWidth: 2
    ringGap: 1
    semanticsLabel: title + ", " + line
    // Without a tap it is a note, not a button: nothing would answer a press.
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText

    Rectangle {
        implicitWidth: 200
        implicitHeight: column.implicitHeight + 28
        radius: 14
        color: "#1D1B0D"
        border.width: 1
        border.color: "#6B5A1E"
        Column {
            id: column
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 4
            KxText {
                width: parent.width
                style: KxTextStyles.sized(KxTextStyles.body, 13).weighted(800)
                color: Theme.gold
                elide: Text.ElideRight
                text: root.title
                Accessible.ignored: true
            }
            KxText {
                width: parent.width
                wrapMode: Text.Wrap
                style: KxTextStyles.sized(KxTextStyles.body, 12)
                color: "#EAE0BE"
                text: root.line
                Accessible.ignored: true
            }
        }
    }
}
