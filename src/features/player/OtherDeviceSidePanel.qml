import QtQuick
import Korvanta

// The desktop side panel: a large icon tile over the one-device-at-a-time note.
Rectangle {
    id: root

    property string icon: ""
    property string text: ""

    color: Theme.surfaceLow
    implicitHeight: content.implicitHeight + 64

    Column {
        id: content
        anchors.centerIn: parent
        width: Math.min(380, root.width - 48)
        spacing: 24

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 112
            height: 112
            radius: 28
            color: Theme.surface
            KxIcon {
                anchors.centerIn: parent
                svg: root.icon
                size: 56
                color: Theme.gold
            }
        }

        KxText {
            width: parent.width
            text: root.text
            style: KxTextStyles.body
            color: Theme.textSynopsis
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
