import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A text button of the shared player's message form, gold when primary.
AbstractButton {
    id: pill
    property string label
    property bool primary: false
    height: 36
    width: pillText.implicitWidth + 32
    Accessible.role: Accessible.Button
    Accessible.onPressAction: clicked()
    Accessible.name: label
    background: Rectangle {
        radius: height / 2
        color: pill.primary ? Theme.gold : "#1f4d3a"
    }
    contentItem: Text {
        id: pillText
        text: pill.label
        textFormat: Text.PlainText
        font.family: "BeVietnamPro"
        font.pixelSize: 14
        font.weight: Font.Bold
        color: pill.primary ? "#111111" : Theme.cream
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
