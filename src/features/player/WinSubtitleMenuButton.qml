import QtQuick
import QtQuick.Controls.Basic
import Korvanta

AbstractButton {
    required property WinPlayerScreenState screen
    height: 36
    width: subMenuText.implicitWidth + 28
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.onPressAction: clicked()
    Accessible.name: "Cài đặt phụ đề"
    // Opens the subtitle panel: told expanded while it shows.
    readonly property bool accessibleExpanded: screen.subtitlePanelOpen
    WinFocusMark {}
    background: Rectangle {
        radius: 18
        color: screen.subtitlePanelOpen ? "#3A2A08" : "transparent"
        border.color: screen.subtitlePanelOpen ? Theme.gold : Qt.rgba(1, 1, 1, 0.3)
    }
    contentItem: Text {
        id: subMenuText
        text: "Phụ đề ▾"
        font.family: "BeVietnamPro"
        font.pixelSize: 13
        font.bold: true
        color: screen.subtitlePanelOpen ? Theme.goldLight : Theme.cream
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    onClicked: screen.toggleSubPanel()
}
