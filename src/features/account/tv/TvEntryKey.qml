import QtQuick
import Korvanta

// A key of the TV on-screen keyboard, 46 high: its label centred and bold (a little
// smaller on the wide function keys); light with a dark label while focused.
KxTvFocusable {
    id: root

    property string label: ""
    property bool functionKey: false
    signal pressed()

    actionSignal: "pressed"
    onActivate: pressed()
    implicitHeight: 46
    ringRadius: 10
    focusScale: 1
    ringWidth: 3
    ringGap: 2
    semanticsLabel: label

    Rectangle {
        anchors.fill: parent
        implicitHeight: 46
        radius: 10
        color: root.focused ? Theme.cream : (root.functionKey ? "#2A332D" : Theme.surface)
        Text {
            anchors.centerIn: parent
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: root.functionKey ? 16 : 20
            font.weight: 700
            color: root.focused ? Theme.background : Theme.cream
            text: root.label
        }
    }
}
