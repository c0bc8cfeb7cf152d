import QtQuick
import Korvanta

// A phone toolbar button: the icon over a one-line label, 56 high.
KxTvFocusable {
    id: root

    signal pressed()
    property string icon: ""
    property string label: ""

    actionSignal: "pressed"
    onActivate: pressed()
    autofocus: false
    showRing: false
    semanticsLabel: label
    implicitHeight: 56

    Column {
        width: root.width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        KxIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            svg: root.icon
            size: 22
            color: Theme.cream
        }
        KxText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 11
            color: Theme.textMuted
            Accessible.ignored: true
        }
    }
}
