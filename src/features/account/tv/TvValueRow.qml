import QtQuick
import Korvanta

// One TV setting: the label with its hint, and "‹ value ›". Left and Right (held down:
// again and again) step the value; Enter steps it like Right. Up and Down move on.
KxTvFocusable {
    id: root

    property string label: ""
    property string hint: ""
    property string value: ""
    signal previous()
    signal next()

    actionSignal: "next"
    onActivate: next()
    implicitHeight: hint !== "" ? 76 : 64
    ringRadius: 16
    focusScale: 1
    semanticsLabel: label + ", " + value

    // Seen before the focusable's own arrow handling, which would move focus sideways.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Left) {
            root.previous()
            event.accepted = true
        } else if (event.key === Qt.Key_Right) {
            root.next()
            event.accepted = true
        }
    }

    Rectangle {
        anchors.fill: parent
        implicitHeight: root.implicitHeight
        radius: 16
        color: root.focused ? Theme.cream : Theme.surface

        Column {
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.right: valueBox.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: 700
                color: root.focused ? Theme.background : Theme.cream
                text: root.label
            }
            Text {
                visible: root.hint !== ""
                width: parent.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                color: root.focused ? Theme.background : Theme.textMuted
                text: root.hint
            }
        }

        Row {
            id: valueBox
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.chevronRight
                rotation: 180
                size: 22
                color: root.focused ? Theme.background : Theme.textMuted
            }
            Text {
                objectName: "tv-value-text"
                width: Math.max(170, implicitWidth)
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: 700
                color: root.focused ? "#8A6A12" : Theme.gold
                text: root.value
            }
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.chevronRight
                size: 22
                color: root.focused ? Theme.background : Theme.textMuted
            }
        }
    }
}
