import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A rounded text button of the desktop player, gold when primary.
AbstractButton {
    id: pill
    property string label
    property bool primary: false
    property bool compact: false
    height: compact ? 36 : 40
    width: pillText.implicitWidth + 32
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.onPressAction: clicked()
    Accessible.name: label
    WinFocusMark {}
    background: Rectangle {
        radius: height / 2
        color: pill.primary ? Theme.gold : "transparent"
        border.width: pill.primary ? 0 : 1
        border.color: Qt.rgba(1, 1, 1, 0.3)
    }
    contentItem: Text {
        id: pillText
        text: pill.label
        font.family: "BeVietnamPro"
        font.pixelSize: 13
        font.bold: true
        color: pill.primary ? "#1A1406" : Theme.cream
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }
}
