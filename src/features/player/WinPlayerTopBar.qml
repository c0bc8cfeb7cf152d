import QtQuick
import Korvanta

// The desktop player's top bar: back, the title with its source line, the data chip and
// the network badge. It slides up out of view while the controls hide.
VideoOverlayRegion {
    id: root
    required property WinPlayerScreenState screen
    readonly property bool shown: screen.controlsShown
    objectName: "top-bar"
    height: 72
    y: root.shown ? 0 : -90
    Behavior on y { NumberAnimation { id: slide; duration: 180 } }
    // Not drawn once it has slid out: the window then draws only the video at each frame.
    // Opacity, not visibility, so that "Quay lại" holding the focus keeps it.
    opacity: root.shown || slide.running ? 1 : 0
    Rectangle {
        anchors.fill: parent
        color: "#99000000"
    }
    Row {
        x: 16
        height: parent.height
        spacing: 12
        width: parent.width - 32
        WinIconTap {
            objectName: "back-button"
            anchors.verticalCenter: parent.verticalCenter
            size: 40
            iconSize: 22
            label: "Quay lại"
            svg: KxIcons.back
            onClicked: root.screen.back()
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 52 - chips.width - 12
            // One line where it fits; a narrow window gives it a second one rather
            // than cutting off the episode.
            Text {
                id: playerTitle
                objectName: "player-title"
                width: parent.width
                text: root.screen.titleText
                font.family: "BeVietnamPro"
                font.pixelSize: 17
                font.bold: true
                lineHeight: 1.1
                color: Theme.cream
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "source-line"
                width: parent.width
                text: root.screen.sourceLine
                font.family: "BeVietnamPro"
                font.pixelSize: 13
                color: Theme.textMuted
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        Row {
            id: chips
            // The title keeps its room first (up to 180 px): the data chip takes what
            // is left beside it, and steps aside where that is too little to read.
            readonly property real room: Math.max(0, parent.width - 52 - 12 - Math.min(playerTitle.implicitWidth, 180))
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            visible: !root.screen.offline
            PlaybackDataChip {
                readonly property real space: chips.room - (badgeLoader.item ? badgeLoader.width + chips.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                width: space >= 72 ? Math.min(implicitWidth, space) : 0
                visible: width > 0
                engine: root.screen.offline ? null : root.screen.engine
            }
            Loader {
                id: badgeLoader
                anchors.verticalCenter: parent.verticalCenter
                active: root.screen.showNetworkBadge
                sourceComponent: NetIndicator {
                    objectName: "network-badge"
                    level: root.screen.netLevel
                    expanded: root.screen.networkPanelOpen
                    onTapped: root.screen.toggleNetworkPanel()
                }
            }
        }
    }
}
