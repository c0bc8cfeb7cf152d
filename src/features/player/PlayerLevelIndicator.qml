import QtQuick
import Korvanta

// The pill that flashes the volume or brightness: icon, bar and percentage.
Rectangle {
    id: root
    property string kind: "volume"  // or "brightness"
    property real level: 0

    objectName: "gesture-level-" + kind
    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 20
    radius: 12
    color: Qt.rgba(0.05, 0.05, 0.05, 0.86)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.14)

    Accessible.role: Accessible.Indicator
    Accessible.name: PlayerCardTexts.levelAccessibleName(kind, level)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12

        KxIcon {
            anchors.verticalCenter: parent.verticalCenter
            size: 22
            color: Theme.cream
            svg: PlayerCardTexts.levelIconSvg(root.kind, root.level)
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 140
            height: 6
            radius: 3
            color: Qt.rgba(1, 1, 1, 0.18)
            Rectangle {
                objectName: "gesture-level-fill"
                width: parent.width * PlayerCardTexts.clampedLevel(root.level)
                height: parent.height
                radius: 3
                color: Theme.gold
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            horizontalAlignment: Text.AlignRight
            text: PlayerCardTexts.levelPercentText(root.level)
            color: Theme.cream
            font.pixelSize: 14
            font.weight: Font.Bold
        }
    }
}
