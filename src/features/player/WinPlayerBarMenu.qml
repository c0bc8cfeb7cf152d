import QtQuick
import Korvanta

// The controls row's overflow menu: what has no room in the bar, in bar order, each
// beside its label.
VideoOverlayRegion {
    id: root
    required property WinPlayerScreenState screen
    property real playerHeight: 0
    objectName: "bar-menu"
    height: barMenuColumn.implicitHeight + 16
    visible: root.screen.showBarMenu
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "#F0141C17"
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
    // A press inside is activity and goes no further (not to the picture below).
    MouseArea {
        anchors.fill: parent
        onPressed: root.screen.poke()
    }
    Column {
        id: barMenuColumn
        x: 12
        y: 8
        width: parent.width - 24
        Repeater {
            model: root.screen.showBarMenu ? root.screen.barMenuRows : []
            Item {
                objectName: "bar-menu-" + modelData.key
                width: barMenuColumn.width
                height: 48
                Text {
                    anchors.left: parent.left
                    anchors.right: menuControl.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label
                    font.family: "BeVietnamPro"
                    font.pixelSize: 14
                    color: Theme.cream
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Loader {
                    id: menuControl
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: ({
                        "seek-back": menuSeekBack, "seek-forward": menuSeekForward,
                        "volume": menuVolume, "quality": menuQuality, "audio": menuAudio,
                        "subtitles": menuSubtitles, "subtitle-menu": menuSubtitleMenu,
                        "speed": menuSpeed, "episodes": menuEpisodes, "next": menuNext,
                        "fullscreen": menuFullscreen
                    })[modelData.key] || null
                }
            }
        }
    }
    Component { id: menuSeekBack; WinSeekBackButton { screen: root.screen } }
    Component { id: menuSeekForward; WinSeekForwardButton { screen: root.screen } }
    Component { id: menuVolume; WinVolumeSlider { screen: root.screen } }
    Component { id: menuQuality; WinQualitySelect { screen: root.screen } }
    Component { id: menuAudio; WinAudioSelect { screen: root.screen; width: 170 } }
    Component { id: menuSubtitles; WinSubtitleToggle { screen: root.screen } }
    Component { id: menuSubtitleMenu; WinSubtitleMenuButton { screen: root.screen } }
    Component { id: menuSpeed; WinSpeedSelect { screen: root.screen } }
    Component { id: menuEpisodes; WinEpisodeListButton { screen: root.screen; playerHeight: root.playerHeight } }
    Component { id: menuNext; WinNextEpisodeButton { screen: root.screen } }
    Component { id: menuFullscreen; WinFullscreenButton { screen: root.screen; hintName: "bar-menu-shortcut-hint" } }
}
