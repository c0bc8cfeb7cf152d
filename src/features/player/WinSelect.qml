import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A drop-down list of the desktop player's controls row; `entries` are {value, label}.
// While its list is open the controls stay up.
ComboBox {
    id: select
    required property WinPlayerScreenState screen
    property string label
    property var entries: []
    // Wide enough for the longest entry, so neither the box nor its list cuts a label
    // such as "Tự động · 1080p · HLS"; the controls row moves what no longer fits into
    // its menu.
    readonly property real fittedWidth: Math.ceil(entries.reduce(
        (widest, entry) => Math.max(widest, labelMetrics.advanceWidth(entry.label || "")), 0))
        + leftPadding + rightPadding + 10 + 8
    height: 36
    width: Math.min(340, Math.max(120, fittedWidth))
    popup.width: Math.min(420, Math.max(width, fittedWidth))
    model: entries
    textRole: "label"
    valueRole: "value"
    font.family: "BeVietnamPro"
    font.pixelSize: 13
    focusPolicy: Qt.TabFocus
    Accessible.name: label
    // What is chosen, as a reader tells it after the name.
    Accessible.description: displayText
    KxToolTip { text: label; visible: parent.hovered; delay: 400 }
    FontMetrics { id: labelMetrics; font: select.font }
    Connections {
        target: select.popup
        function onVisibleChanged() { select.screen.holdForList(select.popup.visible) }
    }
    Component.onDestruction: if (select.popup.visible) select.screen.holdForList(false)
    WinFocusMark { radius: 12 }
    background: Rectangle { radius: 8; color: "#1A221D"; border.color: Qt.rgba(1, 1, 1, 0.18) }
    // The list's rows are shown only with the list: a row left visible on its own
    // turns shown as the closed list is torn down, and with a screen reader listening
    // that announcement reaches a row half destroyed and crashes the program.
    delegate: ItemDelegate {
        required property var modelData
        required property int index
        width: ListView.view ? ListView.view.width : implicitWidth
        text: modelData[select.textRole]
        font.weight: select.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: select.highlightedIndex === index
        hoverEnabled: select.hoverEnabled
        visible: select.popup.visible
    }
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
