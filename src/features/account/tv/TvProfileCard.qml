import QtQuick
import Korvanta

// A dark card of the TV profile: a heavy title in its colour and, when given, a muted
// detail under it.
Rectangle {
    id: root

    property string title: ""
    property string detail: ""
    property color titleColor: Theme.cream

    implicitHeight: column.implicitHeight + 36
    radius: 16
    color: Theme.surface

    Column {
        id: column
        x: 24
        y: 18
        width: parent.width - 48
        spacing: 4
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: 800
            color: root.titleColor
            text: root.title
        }
        Text {
            visible: root.detail !== ""
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.textMuted
            text: root.detail
        }
    }
}
