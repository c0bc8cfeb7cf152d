import QtQuick
import Korvanta

// The desktop player's focus mark: a remote's or the keyboard's focus is always seen.
Rectangle {
    property Item control: parent
    anchors.fill: parent
    anchors.margins: -4
    radius: Math.min(width, height) / 2
    color: "transparent"
    border.color: Theme.gold
    border.width: 3
    visible: control.activeFocus
}
