import QtQuick
import Korvanta

WinIconTap {
    required property WinPlayerScreenState screen
    label: "Tới 10 giây"
    svg: WinPlayerIcons.forward
    onClicked: screen.seekBy(10)
}
