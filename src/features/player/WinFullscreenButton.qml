import QtQuick
import Korvanta

// Full screen on and off; hovering it shows the shortcut list.
WinIconTap {
    id: fullscreenTap
    required property WinPlayerScreenState screen
    property string hintName: "shortcut-hint"
    size: 36
    label: screen.fullscreenLabel
    svg: KxIcons.fullscreen
    onClicked: screen.toggleFullscreen()
    Item {
        objectName: fullscreenTap.hintName
        anchors.fill: parent
        property string text: fullscreenTap.screen.hintText
        HoverHandler { id: hintHover }
        KxToolTip { text: fullscreenTap.screen.hintText; visible: hintHover.hovered; delay: 600 }
    }
}
