import QtQuick
import Korvanta

WinIconTap {
    required property WinPlayerScreenState screen
    // The player's height, which the panel opens around.
    property real playerHeight: 0
    size: 40
    label: "Danh sách tập"
    svg: WinPlayerIcons.list
    onClicked: screen.openEpisodePanel(playerHeight)
}
