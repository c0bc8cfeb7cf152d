import QtQuick
import Korvanta

// One day of the desktop week: its long name and date (gold for today), then its show
// cards 10 apart.
Rectangle {
    id: root
    objectName: "schedule-day-column"

    property var day: ({})
    signal open(string alias)

    readonly property bool today: day.isToday || false

    implicitHeight: Math.max(520, content.implicitHeight + 24)
    radius: 16
    color: today ? Theme.goldContainer : Theme.surface

    Column {
        id: content
        x: 12
        y: 12
        width: root.width - 24
        spacing: 10
        Column {
            width: parent.width
            spacing: 2
            Text {
                text: root.day.longName || ""
                textFormat: Text.PlainText
                color: root.today ? Theme.gold : Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
            }
            Text {
                text: root.day.columnSubtitle || ""
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
        Repeater {
            model: root.day.shows || []
            ShowCard {
                required property var modelData
                width: content.width
                row: modelData
                onOpen: alias => root.open(alias)
            }
        }
    }
}
