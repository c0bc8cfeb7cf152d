import QtQuick
import Korvanta

// A row of the TV account hub, 56 high: the label and, when given, a smaller muted value
// after it. Light with a dark label while focused; a sign-out row's label is coral. The
// label is read whole first: on a narrow screen the value gives way ("0.1.0 · mới…").
KxTvFocusable {
    id: root

    property var row: ({})
    signal pressed()

    objectName: "tv-account-" + (row.id || "")
    actionSignal: "pressed"
    onActivate: pressed()
    implicitHeight: 56
    ringRadius: 16
    focusScale: 1
    semanticsLabel: row.spoken || ""

    Rectangle {
        anchors.fill: parent
        implicitHeight: 56
        radius: 16
        color: root.focused ? Theme.cream : Theme.surface

        Text {
            id: label
            anchors.left: parent.left
            anchors.leftMargin: 20
            width: Math.min(implicitWidth, parent.width - 40)
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: 700
            color: root.focused ? Theme.background : (root.row.danger ? Theme.coral : Theme.cream)
            text: root.row.label || ""
        }
        Text {
            id: value
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, parent.width - 40 - 12 - label.width))
            visible: width > 24
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: root.focused ? Theme.background : Theme.textMuted
            text: root.row.value || ""
        }
    }
}
