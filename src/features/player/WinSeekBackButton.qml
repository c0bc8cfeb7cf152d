import QtQuick
import Korvanta

WinIconTap {
    required property WinPlayerScreenState screen
    label: "Lùi 10 giây"
    svg: KxIcons.history
    onClicked: screen.seekBy(-10)
}
