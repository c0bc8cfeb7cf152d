import QtQuick
import QtQuick.Controls
import Korvanta

// Stand-in for the kit's text field while it is not in the module.
FocusScope {
    id: root
    property string hint: ""
    property alias text: input.text
    property string semanticsLabel: ""
    property int textInputAction: Qt.EnterKeyDefault
    property real minHeight: 48
    property real radius: 12
    property bool showClear: false
    property alias input: input
    signal submitted(string text)
    implicitWidth: 200
    implicitHeight: minHeight
    TextField {
        id: input
        anchors.fill: parent
        focus: true
        placeholderText: root.hint
        color: Theme.cream
        placeholderTextColor: Theme.textFaint
        font.family: Theme.fontFamily
        font.pixelSize: 14
        background: Rectangle { radius: root.radius; color: Theme.surface; border.color: Theme.line }
        onAccepted: root.submitted(text)
    }
}
