import QtQuick
import Korvanta

// A tappable, focusable area around story content: activation (tap, Enter, Select,
// Space, game button A) runs `onTap`; without a handler it is inert. On focus the gold
// ring (width 2, gap 1, corner `radius`) shows; the content never scales. Spoken as a
// button named `semanticLabel` when one is given.
KxTvFocusable {
    id: root

    signal tap()

    property real radius: 12
    property string semanticLabel: ""

    onActivate: root.tap()
    ringRadius: radius
    ringWidth: 2
    ringGap: 1
    focusScale: 1
    semanticsLabel: semanticLabel

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
