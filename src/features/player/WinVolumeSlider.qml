import QtQuick
import QtQuick.Controls.Basic
import Korvanta

KxSlider {
    id: volume
    required property WinPlayerScreenState screen
    width: 110
    height: 24
    from: 0
    to: 100
    stepSize: 5
    current: screen.volumeValue
    Accessible.name: "Âm lượng"
    Accessible.description: Math.round(value) + "%"
    KxToolTip { text: "Âm lượng"; visible: parent.hovered; delay: 400 }
    WinFocusMark {}
    onPicked: value => screen.setVolume(value)
    background: Rectangle {
        x: volume.leftPadding
        y: volume.topPadding + volume.availableHeight / 2 - 2
        width: volume.availableWidth
        height: 4
        radius: 2
        color: Qt.rgba(1, 1, 1, 0.2)
        Rectangle { width: volume.visualPosition * parent.width; height: 4; radius: 2; color: Theme.gold }
    }
    handle: Rectangle {
        x: volume.leftPadding + volume.visualPosition * (volume.availableWidth - width)
        y: volume.topPadding + volume.availableHeight / 2 - 7
        width: 14
        height: 14
        radius: 7
        color: Theme.gold
    }
}
