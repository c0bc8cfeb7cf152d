import QtQuick
import Korvanta

// A user's pet as a small gold chip.
Rectangle {
    id: root
    objectName: "leaderboard-pet-chip"

    property string title: ""

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2
    height: implicitHeight
    radius: 5
    color: Theme.goldContainer
    Accessible.ignored: true

    Text {
        id: label
        x: 6
        y: 1
        width: root.width - 12
        text: root.title
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        color: Theme.gold
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
