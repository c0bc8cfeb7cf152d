import QtQuick
import Korvanta

// A labelled value that cannot be edited (the e-mail): the label, then 6 below a dark
// box with the value as selectable text, "—" when empty. Spoken as one read-only node.
Column {
    id: root

    property string label: "Email"
    property string value: ""
    property real boxHeight: 48

    spacing: 6
    Accessible.role: Accessible.EditableText
    Accessible.name: root.label
    Accessible.description: root.value
    Accessible.readOnly: true

    KxText {
        width: parent.width
        text: root.label
        style: KxTextStyles.itemMeta
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.textLight
        Accessible.ignored: true
    }
    Rectangle {
        width: parent.width
        height: root.boxHeight
        radius: 12
        color: Theme.background
        border.width: 1
        border.color: Theme.line

        TextEdit {
            objectName: "profile-email-value"
            x: 14
            width: parent.width - 28
            anchors.verticalCenter: parent.verticalCenter
            text: root.value !== "" ? root.value : "—"
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.NoWrap
            clip: true
            textFormat: TextEdit.PlainText
            color: Theme.textMuted
            selectionColor: Theme.greenContainer
            font.family: Theme.fontFamily
            font.pixelSize: 15
            Accessible.ignored: true
        }
    }
}
