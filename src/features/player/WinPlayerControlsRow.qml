import QtQuick
import Korvanta

// The controls row: one line. The state decides what has room in it; the rest waits in
// the overflow menu behind the row's last button.
Item {
    id: controlsRow
    required property WinPlayerScreenState screen
    // The player's height, which the episode panel opens around.
    property real playerHeight: 0
    width: parent.width
    height: 44
    readonly property var places: controlsRow.screen.barPlaces
    // What the state places by: each control's own width.
    readonly property var widths: ({
        "play": playButton.width, "seek-back": seekBackButton.width,
        "seek-forward": seekForwardButton.width, "volume": volumeSlider.width,
        "quality": qualitySelect.width, "audio": audioSelect.width,
        "subtitles": subtitleToggle.width, "subtitle-menu": subtitleMenuButton.width,
        "speed": speedSelect.width, "episodes": episodeButton.width,
        "next": nextButton.width, "fullscreen": fullscreenButton.width,
        "menu": barMenuButton.width
    })
    // A change of the controls' own widths is measured once they have settled: a
    // drop-down sizes itself to its entries, which change with what the measure places.
    function measure() { controlsRow.screen.measureBar(width, widths) }
    onWidthChanged: measure()
    onWidthsChanged: Qt.callLater(measure)
    Component.onCompleted: measure()

    Row {
        id: leftControls
        anchors.verticalCenter: parent.verticalCenter
        spacing: controlsRow.screen.barSpacing
        WinPlayPauseButton {
            id: playButton
            screen: controlsRow.screen
            objectName: "play-pause"
            anchors.verticalCenter: parent.verticalCenter
        }
        WinSeekBackButton {
            id: seekBackButton
            screen: controlsRow.screen
            objectName: "seek-back"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["seek-back"] === "bar"
        }
        WinSeekForwardButton {
            id: seekForwardButton
            screen: controlsRow.screen
            objectName: "seek-forward"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["seek-forward"] === "bar"
        }
        WinVolumeSlider {
            id: volumeSlider
            screen: controlsRow.screen
            objectName: "volume-slider"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["volume"] === "bar"
        }
    }
    Row {
        id: group
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: controlsRow.screen.barSpacing
        WinQualitySelect {
            id: qualitySelect
            screen: controlsRow.screen
            objectName: "quality-select"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["quality"] === "bar"
        }
        WinAudioSelect {
            id: audioSelect
            screen: controlsRow.screen
            objectName: "audio-select"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["audio"] === "bar"
        }
        WinSubtitleToggle {
            id: subtitleToggle
            screen: controlsRow.screen
            objectName: "toggle-Phụ đề"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["subtitles"] === "bar"
        }
        WinSubtitleMenuButton {
            id: subtitleMenuButton
            screen: controlsRow.screen
            objectName: "subtitle-menu-button"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["subtitle-menu"] === "bar"
        }
        WinSpeedSelect {
            id: speedSelect
            screen: controlsRow.screen
            objectName: "speed-select"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["speed"] === "bar"
        }
        WinEpisodeListButton {
            id: episodeButton
            screen: controlsRow.screen
            playerHeight: controlsRow.playerHeight
            objectName: "episode-list-button"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["episodes"] === "bar"
        }
        WinNextEpisodeButton {
            id: nextButton
            screen: controlsRow.screen
            objectName: "next-episode"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["next"] === "bar"
        }
        WinFullscreenButton {
            id: fullscreenButton
            screen: controlsRow.screen
            objectName: "fullscreen-button"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.places["fullscreen"] === "bar"
        }
        WinIconTap {
            id: barMenuButton
            objectName: "bar-menu-button"
            anchors.verticalCenter: parent.verticalCenter
            visible: controlsRow.screen.hasBarMenu
            label: "Thêm tùy chọn"
            drawDots: true
            fill: controlsRow.screen.barMenuOpen ? "#3A2A08" : "transparent"
            Accessible.checkable: true
            Accessible.checked: controlsRow.screen.barMenuOpen
            onClicked: controlsRow.screen.toggleBarMenu()
        }
    }
}
