import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A drop-down list of the desktop player's controls row; `entries` are {value, label}.
ComboBox {
    id: select
    property string label
    property var entries: []
    height: 36
    width: 120
    model: entries
    textRole: "label"
    valueRole: "value"
    font.family: "BeVietnamPro"
    font.pixelSize: 13
    focusPolicy: Qt.TabFocus
    Accessible.name: label
    KxToolTip { text: label; visible: parent.hovered; delay: 400 }
    WinFocusMark { radius: 12 }
    background: Rectangle { radius: 8; color: "#1A221D"; border.color: Qt.rgba(1, 1, 1, 0.18) }
    contentItem: Text {
        leftPadding: 10
        text: select.displayText
        font: select.font
        color: Theme.cream
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
}
