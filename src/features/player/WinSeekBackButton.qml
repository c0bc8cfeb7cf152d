import QtQuick
import Korvanta

WinIconTap {
    required property WinPlayerScreenState screen
    label: "Lùi 10 giây"
    svg: WinPlayerIcons.replay
    onClicked: screen.seekBy(-10)
}
