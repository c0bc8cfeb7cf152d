import QtQuick
import Korvanta

// A phase's card on the approval screen: a large icon in the card's colour, the title
// (a heading), its lines and, when there is one, the error in coral (announced).
Rectangle {
    id: root

    property string icon: ""
    property color accent: Theme.gold
    property string title: ""
    property var lines: []
    property string error: ""

    implicitHeight: column.implicitHeight + 48
    radius: 20
    color: Theme.surface

    Column {
        id: column
        x: 24
        y: 24
        width: root.width - 48
        spacing: 10

        KxIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            svg: root.icon
            size: 56
            color: root.accent
        }
        KxText {
            objectName: "tv-approve-card-title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            style: KxTextStyles.sized(KxTextStyles.pageHeading, 22)
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Repeater {
            model: root.lines
            KxText {
                objectName: "tv-approve-card-line"
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                style: KxTextStyles.sized(KxTextStyles.body, 15)
                color: Theme.textMuted
                wrapMode: Text.Wrap
            }
        }
        KxText {
            objectName: "tv-approve-card-error"
            width: parent.width
            visible: root.error !== ""
            horizontalAlignment: Text.AlignHCenter
            text: root.error
            style: KxTextStyles.sized(KxTextStyles.body, 15)
            color: Theme.coral
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
