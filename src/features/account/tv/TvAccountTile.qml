import QtQuick
import Korvanta

// A row of the TV account pages: the title with its subtitle under it and the value at
// the end; light with dark texts while focused, a dark card otherwise.
KxTvFocusable {
    id: root

    property string title: ""
    property string subtitle: ""
    property string value: ""
    signal pressed()

    actionSignal: "pressed"
    onActivate: pressed()
    implicitHeight: 64
    ringRadius: 16
    focusScale: 1
    semanticsLabel: [root.title, root.subtitle, root.value].filter((part) => part !== "").join(", ")

    Rectangle {
        anchors.fill: parent
        implicitHeight: root.implicitHeight
        radius: 16
        color: root.focused ? Theme.cream : Theme.surface

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.right: valueText.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: 700
                color: root.focused ? Theme.background : Theme.cream
                text: root.title
            }
            Text {
                visible: root.subtitle !== ""
                width: parent.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: root.focused ? Theme.background : Theme.textMuted
                text: root.subtitle
            }
        }
        Text {
            id: valueText
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            maximumLineCount: 1
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: root.focused ? Theme.background : Theme.textMuted
            text: root.value
        }
    }
}
