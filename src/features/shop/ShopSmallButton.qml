import QtQuick
import Korvanta

// A 36-high rounded button: gold with ink text when primary, else outlined. While busy
// an activation does nothing.
KxTvFocusable {
    id: root

    property string label: ""
    property bool primary: false
    property bool busy: false
    signal activated()

    ringRadius: 10
    semanticsLabel: label
    onActivate: if (!root.busy) root.activated()

    Rectangle {
        implicitWidth: caption.implicitWidth + 28
        implicitHeight: 36
        radius: 10
        color: root.primary ? Theme.gold : "transparent"
        border.width: 1
        border.color: root.primary ? Theme.gold : Theme.lineStrong

        Text {
            id: caption
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: root.label
            color: root.primary ? Theme.inkOnGold : Theme.textLight
            font.pixelSize: 14
            font.bold: true
        }
    }
}
