import QtQuick
import Korvanta

// One slot of the account: a round mark, the title and note, and the badge. The slot
// that would change hands is gold; the others are dimmed. Not pressable: screen readers
// read it as one item of an exclusive group, checked when it is the replaced one.
Rectangle {
    id: root

    required property var row
    property bool tv: false

    objectName: "auth-slot-" + row.kind
    implicitHeight: content.implicitHeight + 2 * 14
    radius: 14
    color: row.replaced ? Theme.goldContainer : Theme.surface
    border.width: row.replaced ? 1.5 : 1
    border.color: row.replaced ? Theme.gold : Theme.line
    opacity: row.replaced ? 1 : 0.7

    Accessible.role: Accessible.RadioButton
    Accessible.name: row.spoken
    Accessible.checkable: true
    Accessible.checked: row.replaced

    Row {
        id: content
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 12

        Rectangle {
            id: mark
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: "transparent"
            border.width: 2
            border.color: root.row.replaced ? Theme.gold : Theme.lineStrong
            Accessible.ignored: true

            Rectangle {
                anchors.centerIn: parent
                width: 8
                height: 8
                radius: 4
                visible: root.row.replaced
                color: Theme.gold
            }
        }

        Column {
            width: content.width - mark.width - badge.width - 2 * content.spacing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            KxText {
                objectName: "auth-slot-title"
                width: parent.width
                text: root.row.title
                style: KxTextStyles.sized(KxTextStyles.body, root.tv ? 18 : 15).weighted(700)
                color: Theme.cream
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            KxText {
                objectName: "auth-slot-note"
                width: parent.width
                text: root.row.note
                style: root.tv ? KxTextStyles.sized(AuthText.note, 16) : AuthText.note
                wrapMode: Text.Wrap
                Accessible.ignored: true
            }
        }

        Rectangle {
            id: badge
            objectName: "auth-slot-badge"
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 16
            height: badgeText.implicitHeight + 8
            radius: height / 2
            color: root.row.replaced ? Theme.gold : Theme.surfaceHigh
            Accessible.ignored: true

            KxText {
                id: badgeText
                anchors.centerIn: parent
                text: root.row.badge
                style: KxTextStyles.sized(KxTextStyles.body, root.tv ? 14 : 12).weighted(700)
                color: root.row.replaced ? Theme.inkOnGold : Theme.textMuted
            }
        }
    }
}
