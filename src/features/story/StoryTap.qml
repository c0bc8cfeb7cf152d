import QtQuick
import Korvanta

// A tappable, focusable area around story content: activation (tap, Enter, Select,
// Space, game button A) runs `onTap`. Without a handler it takes neither focus nor
// clicks and keeps the default cursor, yet still reads as a button. On focus the gold
// ring (width 2, gap 1, corner `radius`) shows; the content never scales. Spoken as
// `semanticLabel` when one is given.
KxTvFocusable {
    id: root

    signal tap()

    property real radius: 12
    property string semanticLabel: ""

    // The content lays itself out inside an area as large as the tap (the ring would
    // stretch every child over the whole area otherwise).
    default property alias body: area.data

    actionSignal: "tap"
    onActivate: root.tap()
    enabled: hasAction
    autofocus: false
    ringRadius: radius
    ringWidth: 2
    ringGap: 1
    focusScale: 1
    semanticsLabel: semanticLabel
    content: Item {
        id: area
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
    }

    Accessible.role: Accessible.Button
}
