import QtQuick
import QtQuick.Controls.Basic
import Korvanta

AbstractButton {
    required property WinPlayerScreenState screen
    width: 40
    height: 22
    focusPolicy: Qt.TabFocus
    // A switch: the button's own checked state is what the bus reports. A click asks the
    // player and the state follows what the player then has.
    checkable: true
    checked: screen.subtitlesOn
    onToggled: {
        screen.setSubtitles(checked)
        checked = Qt.binding(() => screen.subtitlesOn)
    }
    Accessible.onPressAction: screen.setSubtitles(!screen.subtitlesOn)
    Accessible.onToggleAction: screen.setSubtitles(!screen.subtitlesOn)
    Accessible.name: "Phụ đề"
    Accessible.checkable: true
    Accessible.checked: checked
    KxToolTip { text: "Phụ đề"; visible: parent.hovered; delay: 400 }
    WinFocusMark {}
    hoverEnabled: true
    background: Rectangle {
        radius: 11
        color: screen.subtitlesOn ? "#5A4410" : "#33423A"
        Rectangle {
            width: 18
            height: 18
            radius: 9
            y: 2
            x: screen.subtitlesOn ? 20 : 2
            color: screen.subtitlesOn ? Theme.gold : "#7A8C80"
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
}
