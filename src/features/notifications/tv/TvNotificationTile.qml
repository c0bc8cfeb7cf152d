import QtQuick
import Korvanta

// One notification on TV, keyed "tv-noti-<id>": a focusable row with the gold ring and a
// slight zoom, announced as one label, with the kind's icon badge, the title on at most
// two lines, the relative time and, while unread, the gold dot.
Item {
    id: root

    required property string notificationId
    required property string title
    required property string timeText
    required property bool unread
    required property bool vip
    required property string iconSvg
    required property string spokenLabel
    property bool autofocus: false
    readonly property bool tileFocused: tile.focused
    signal open()

    implicitHeight: 96
    height: implicitHeight

    KxTvFocusable {
        id: tile
        objectName: "tv-noti-" + root.notificationId
        anchors.fill: parent
        ringRadius: 16
        focusScale: 1.02
        semanticsLabel: root.spokenLabel
        autofocus: root.autofocus
        onActivate: root.open()

        Rectangle {
            width: tile.width
            height: tile.height
            radius: 16
            color: root.unread ? "#141C17" : "#0A0F0C"
            border.width: 1
            border.color: root.unread ? "#2A3A2F" : "#1E2A22"

            Rectangle {
                id: badge
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 56
                height: 56
                radius: 14
                color: root.vip ? "#2A2611" : "#1E2A22"
                KxIcon {
                    anchors.centerIn: parent
                    svg: root.iconSvg
                    size: 28
                    color: root.vip ? "#E9C04F" : "#C8D0CA"
                }
            }
            Column {
                x: badge.x + badge.width + 20
                anchors.verticalCenter: parent.verticalCenter
                width: dot.x - x - 20
                spacing: 6
                Text {
                    objectName: "tv-noti-title"
                    width: parent.width
                    text: root.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                    font.weight: root.unread ? 700 : 500
                    color: Theme.cream
                }
                Text {
                    visible: text !== ""
                    width: parent.width
                    text: root.timeText
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    color: Theme.textMuted
                }
            }
            Rectangle {
                id: dot
                visible: root.unread
                x: parent.width - 24 - width
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                radius: 6
                color: Theme.gold
            }
        }
    }
}
