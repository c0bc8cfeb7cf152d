import QtQuick
import Korvanta

// The cultivation badge: the seated figure and the points counter, flashing each gain.
Rectangle {
    id: root
    required property TuLuyenBarState badge
    property bool compact: false

    width: compact ? 84 : 100
    implicitHeight: column.implicitHeight + 12
    radius: 12
    color: Qt.rgba(0.04, 0.05, 0.04, 0.82)
    // The rims' colours go through properties: a border's colour set again to the same
    // value still repaints, and the badge's state changes five times a second.
    readonly property color rimColor: badge.flashing ? Qt.rgba(0.914, 0.753, 0.31, 0.4 + 0.6 * badge.glow) : "#1f4a32"
    readonly property color haloColor: Qt.rgba(0.914, 0.753, 0.31, 0.25 * badge.glow)
    border.width: badge.flashing ? 1.5 : 1
    border.color: rimColor

    Accessible.role: Accessible.StaticText
    Accessible.name: "Đang tu luyện"
    Accessible.description: badge.counterText

    Rectangle {
        visible: root.badge.flashing
        anchors.fill: parent
        anchors.margins: -4
        radius: root.radius + 4
        color: "transparent"
        border.width: 4
        border.color: root.haloColor
    }

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 6
        spacing: 2

        NguoiTuLuyen {
            objectName: "tu-luyen-nguoi"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.compact ? 60 : 76
            height: width
            progress: root.badge.progress
            glow: root.badge.glow
            playing: root.badge.playing
        }
        Text {
            textFormat: Text.PlainText
            objectName: "tu-luyen-session-counter"
            width: root.width - 8
            horizontalAlignment: Text.AlignHCenter
            text: root.badge.counterText
            color: root.badge.points > 0 ? Theme.gold : Theme.textMuted
            font.pixelSize: 11
            font.weight: root.badge.points > 0 ? Font.DemiBold : Font.Medium
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            maximumLineCount: 1
        }
    }

    Rectangle {
        objectName: "tu-luyen-plus-one"
        visible: root.badge.flashing
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: -6 - 14 * root.badge.flashProgress
        opacity: 1 - root.badge.flashProgress
        width: plus.implicitWidth + 12
        height: plus.implicitHeight + 4
        radius: height / 2
        color: Theme.gold
        Text {
            id: plus
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: root.badge.plusText
            color: Theme.background
            font.pixelSize: 10
            font.weight: Font.Bold
        }
    }
}
