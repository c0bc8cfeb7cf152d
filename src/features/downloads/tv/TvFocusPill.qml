import QtQuick
import Korvanta

// The look the TV download buttons and chips share: a dark pill with light text that
// turns light with dark text while focused (120 ms). A danger pill has coral text while
// unfocused. Activation calls `pressed`; focus changes come as `focusChange(focused)`.
KxTvFocusable {
    id: root

    signal pressed()

    property string label: ""
    property real textSize: 18
    property bool alignLeft: false
    property bool danger: false
    property real pillHeight: 56
    property real horizontalPadding: 26

    actionSignal: "pressed"
    onActivate: pressed()
    focusScale: 1
    ringWidth: 4
    ringGap: 3
    semanticsLabel: label

    Rectangle {
        objectName: "tv-pill-box"
        implicitWidth: text.implicitWidth + 2 * root.horizontalPadding
        implicitHeight: root.pillHeight
        radius: root.ringRadius
        color: root.focused ? Theme.cream : Theme.surfaceHigh
        Behavior on color { ColorAnimation { duration: 120 } }

        Text {
            id: text
            objectName: "tv-pill-label"
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: root.alignLeft ? parent.left : undefined
            anchors.leftMargin: root.horizontalPadding
            anchors.horizontalCenter: root.alignLeft ? undefined : parent.horizontalCenter
            width: root.alignLeft ? parent.width - 2 * root.horizontalPadding : implicitWidth
            text: root.label
            color: root.focused ? Theme.background : (root.danger ? Theme.coral : Theme.cream)
            Behavior on color { ColorAnimation { duration: 120 } }
            font.family: Theme.fontFamily
            font.pixelSize: root.textSize
            font.weight: root.focused ? 700 : 600
            elide: root.alignLeft ? Text.ElideRight : Text.ElideNone
            maximumLineCount: 1
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
    }
}
