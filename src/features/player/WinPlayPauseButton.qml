import QtQuick
import Korvanta

WinIconTap {
    required property WinPlayerScreenState screen
    size: 38
    label: screen.playPauseLabel
    svg: KxIcons.play
    drawPause: screen.playing
    fill: Theme.cream
    iconColor: "#111111"
    onClicked: screen.playOrPause()
}
