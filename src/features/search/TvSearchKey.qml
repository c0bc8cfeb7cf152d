import QtQuick
import Korvanta

// One key of the TV search keyboard: a character key (light while focused) or a wide
// action key (always dark green).
KxTvFocusable {
    id: root

    signal tap()

    property string label: ""
    property bool wide: false

    actionSignal: "tap"
    onActivate: tap()
    enabled: true
    ringRadius: 10
    focusScale: 1
    semanticsLabel: label
    implicitHeight: 50

    Rectangle {
        width: root.width
        height: 50
        radius: 10
        color: root.wide ? Theme.greenContainer : (root.focused ? Theme.cream : Theme.surfaceHigh)

        Text {
            anchors.centerIn: parent
            text: root.label
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: root.wide ? 16 : 18
            font.weight: root.wide ? 600 : (root.focused ? 700 : 600)
            color: root.wide ? Theme.cream : (root.focused ? Theme.background : Theme.cream)
            Accessible.ignored: true
        }
    }
}
