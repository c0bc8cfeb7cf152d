import QtQuick
import Korvanta

// A 36-high rounded button: gold with ink text when primary, else outlined. While busy a
// tap does nothing.
Rectangle {
    id: root

    property string label: ""
    property bool primary: false
    property bool busy: false
    signal activated()

    implicitWidth: caption.implicitWidth + 28
    height: 36
    radius: 10
    color: primary ? Theme.gold : "transparent"
    border.width: 1
    border.color: primary ? Theme.gold : Theme.lineStrong

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (!root.busy) root.activated()

    Text {
        textFormat: Text.PlainText
        id: caption
        anchors.centerIn: parent
        text: root.label
        color: root.primary ? Theme.inkOnGold : Theme.textLight
        font.pixelSize: 14
        font.bold: true
    }
    TapHandler {
        onTapped: if (!root.busy) root.activated()
    }
}
