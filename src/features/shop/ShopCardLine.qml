import QtQuick
import Korvanta

// A muted label on the left, its value right-aligned and free to wrap onto a second line;
// a reader reads the two as one text.
Item {
    id: root
    property string label: ""
    property string value: ""
    property color valueColor: Theme.textLight
    property bool bold: false
    property bool semiBold: false

    height: Math.max(name.implicitHeight, shown.implicitHeight)

    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    Text {
        textFormat: Text.PlainText
        id: name
        text: root.label
        color: Theme.textMuted
        font.pixelSize: 12
    }
    Text {
        id: shown
        anchors.right: parent.right
        width: parent.width - name.implicitWidth - 8
        horizontalAlignment: Text.AlignRight
        text: root.value
        color: root.valueColor
        font.pixelSize: 13
        font.weight: root.bold ? Font.Bold : root.semiBold ? Font.DemiBold : Font.Normal
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
}
