import QtQuick
import Korvanta

WinPillButton {
    required property WinPlayerScreenState screen
    label: screen.nextEpisodeTitle
    primary: true
    compact: true
    onClicked: screen.playNext()
}
