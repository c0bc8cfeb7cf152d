import QtQuick
import Korvanta

// A pressable, focusable area around free HD content: activation (tap, Enter, Select,
// Space, game button A) runs `onTap`. Without a handler it takes neither focus nor
// clicks and keeps the default cursor. Never the initial focus; on focus the gold ring
// (width 2, gap 1, corner `radius`) shows and the content does not scale. Spoken as a
// button with `selected`; a `semanticLabel` replaces what the content would say.
KxTvFocusable {
    id: root

    signal tap()

    default property alias body: inner.data
    property real radius: 12
    property string semanticLabel: ""
    property bool selected: false

    actionSignal: "tap"
    onActivate: root.tap()
    enabled: hasAction
    autofocus: false
    ringRadius: radius
    ringWidth: 2
    ringGap: 1
    focusScale: 1
    semanticsLabel: semanticLabel

    Accessible.role: Accessible.Button
    Accessible.selected: root.selected

    Item {
        id: inner
        anchors.fill: parent
        Accessible.ignored: root.semanticLabel !== ""
    }
}
