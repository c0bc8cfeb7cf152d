import QtQuick
import Korvanta

// The devices page's rules panel on TV: the count against the limit, the last notice in
// gold, then the account's rules.
Rectangle {
    id: root

    property int count: 0
    property int maxDevices: 0
    property string message: ""
    property var rules: []

    implicitHeight: column.implicitHeight + 48
    radius: 16
    color: Theme.surface

    Column {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 12
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: 700
            color: Theme.cream
            text: "Thiết bị đang dùng: " + root.count + " / " + root.maxDevices
        }
        Text {
            objectName: "tv-devices-message"
            visible: root.message !== ""
            width: parent.width
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 16
            color: Theme.gold
            text: root.message
        }
        Repeater {
            model: root.rules
            Text {
                required property string modelData
                width: column.width
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 15
                lineHeight: 1.4
                color: Theme.textMuted
                text: modelData
            }
        }
    }
}
