import QtQuick
import Korvanta

// A button with a hint laid over it, each with a tooltip, as the player's fullscreen
// button carries its label and the keyboard hint.
Rectangle {
    color: Theme.background

    Rectangle {
        objectName: "button"
        x: 270
        y: 150
        width: 60
        height: 60
        radius: 30
        color: Theme.surfaceHigh
        HoverHandler { id: buttonHover }
        KxToolTip {
            objectName: "button-tip"
            text: "Toàn màn hình"
            visible: buttonHover.hovered
        }
        Item {
            anchors.fill: parent
            HoverHandler { id: hintHover }
            KxToolTip {
                objectName: "hint-tip"
                text: "Phím tắt: F toàn màn hình · Esc thoát toàn màn hình"
                visible: hintHover.hovered
            }
        }
    }
}
