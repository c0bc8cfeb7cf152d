import QtQuick
import QtQuick.Controls.Basic
import Korvanta

AbstractButton {
    required property WinPlayerScreenState screen
    width: 40
    height: 22
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.CheckBox
    Accessible.onPressAction: clicked()
    Accessible.onToggleAction: clicked()
    Accessible.name: "Phụ đề"
    Accessible.checked: screen.subtitlesOn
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
    onClicked: screen.setSubtitles(!screen.subtitlesOn)
}
