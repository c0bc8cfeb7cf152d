import QtQuick
import Korvanta

WinIconTap {
    required property WinPlayerScreenState screen
    label: "Tới 10 giây"
    svg: KxIcons.chevronRight
    onClicked: screen.seekBy(10)
}
