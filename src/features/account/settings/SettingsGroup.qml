import QtQuick
import Korvanta

// A settings group: its caption (small, bold, muted, upper case, a heading for screen
// readers) over a card of rows.
Column {
    id: root
    objectName: "settings-group"

    property string title: ""
    default property alias rows: card.rows

    spacing: 8

    KxText {
        objectName: "settings-group-title"
        x: 4
        width: root.width - 8
        text: root.title.toUpperCase()
        style: KxTextStyles.itemMeta
        font.pixelSize: 12
        font.weight: Font.Bold
        font.letterSpacing: 0.8
        color: Theme.textMuted
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
    }
    SettingsCard {
        id: card
        width: root.width
    }
}
