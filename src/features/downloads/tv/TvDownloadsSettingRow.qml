import QtQuick
import Korvanta

// One setting of the TV side pane: the label on the left, its value on the right.
// Disabled without an action; `toggled` is read out for switch-like settings.
KxTvFocusable {
    id: root

    property string label: ""
    property bool actionable: true
    property bool checkable: false
    property bool checked: false
    default property alias value: valueSlot.data
    signal pressed()

    actionSignal: "pressed"
    onActivate: pressed()
    enabled: actionable
    ringRadius: 10
    focusScale: 1
    semanticsLabel: label
    Accessible.checkable: checkable
    Accessible.checked: checked

    Item {
        implicitHeight: 56
        implicitWidth: 360
        opacity: root.enabled ? 1 : 0.5
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: valueSlot.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: Theme.cream
            font.family: Theme.fontFamily
            font.pixelSize: 16
            elide: Text.ElideRight
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        Item {
            id: valueSlot
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
