import QtQuick
import Korvanta

// The device that plays: its icon, name and meta line, and the "Đang xem" badge, outlined
// in gold and read as one element.
Rectangle {
    id: root

    required property OtherDeviceViewState deviceView

    implicitHeight: Math.max(48, texts.implicitHeight) + 28
    height: implicitHeight
    radius: 12
    color: Theme.surface
    border.color: Theme.gold
    border.width: 1.5
    Accessible.role: Accessible.StaticText
    Accessible.name: deviceView.cardLabel

    Row {
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 28
        spacing: 12

        Rectangle {
            width: 44
            height: 44
            radius: 10
            color: Theme.surfaceHigh
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
            KxIcon {
                anchors.centerIn: parent
                svg: root.deviceView.cardIcon
                size: 24
                color: Theme.gold
            }
        }

        Column {
            id: texts
            width: parent.width - 44 - badge.width - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Accessible.ignored: true

            KxText {
                objectName: "other-device-name"
                width: parent.width
                text: root.deviceView.deviceName
                style: KxTextStyles.itemTitle
                font.weight: Font.Bold
                maximumLineCount: 2
                elide: Text.ElideRight
                wrapMode: Text.Wrap
            }
            KxText {
                objectName: "other-device-meta"
                width: parent.width
                text: root.deviceView.deviceMeta
                style: KxTextStyles.itemMeta
                wrapMode: Text.Wrap
            }
        }

        Rectangle {
            id: badge
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 16
            height: 24
            radius: 12
            color: Theme.goldContainer
            Accessible.ignored: true
            KxText {
                id: badgeText
                anchors.centerIn: parent
                text: root.deviceView.badge
                style: KxTextStyles.buttonSmall
                color: Theme.gold
            }
        }
    }
}
