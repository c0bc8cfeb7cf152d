import QtQuick
import Korvanta

// How a title moved: "MỚI" in gold, a green up or red down triangle with the change,
// "–" in grey, nothing when unknown. Drawn only: the row it sits on speaks the movement.
Item {
    id: root

    property string trend: "unknown"
    property string text: ""
    property real textSize: 11

    readonly property bool moved: trend === "up" || trend === "down"
    readonly property color tone: trend === "up" ? Theme.green
                                : trend === "down" ? Theme.coral
                                : trend === "new" ? Theme.gold : Theme.textMuted

    implicitWidth: trend === "unknown" ? 0 : content.implicitWidth
    implicitHeight: trend === "unknown" ? 0 : content.implicitHeight
    visible: trend !== "unknown"

    Row {
        id: content
        objectName: root.moved ? "rank-change" : "rank-change-text"
        spacing: 0
        KxIcon {
            visible: root.moved
            anchors.verticalCenter: parent.verticalCenter
            size: root.textSize + 6
            color: root.tone
            svg: root.trend === "up"
                 ? "<svg viewBox=\"0 0 24 24\" fill=\"currentColor\" stroke=\"currentColor\" stroke-width=\"2\" stroke-linejoin=\"round\" xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M12 7l6 9H6z\"/></svg>"
                 : "<svg viewBox=\"0 0 24 24\" fill=\"currentColor\" stroke=\"currentColor\" stroke-width=\"2\" stroke-linejoin=\"round\" xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M12 17l6-9H6z\"/></svg>"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            color: root.tone
            font.family: Theme.fontFamily
            font.pixelSize: root.textSize
            font.weight: Font.Bold
            lineHeight: 1.1
            Accessible.ignored: true
        }
    }
}
