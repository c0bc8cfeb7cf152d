import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A drop-down list of the desktop player's controls row; `entries` are {value, label}.
// The kit's drop-down (its list, its keys, what a reader hears), sized to its entries;
// while its list is open the controls stay up.
KxComboBox {
    id: select
    required property WinPlayerScreenState screen
    property var entries: []
    // Wide enough for the longest entry, so neither the box nor its list cuts a label
    // such as "Tự động · 1080p · HLS"; the controls row moves what no longer fits into
    // its menu.
    readonly property real fittedWidth: Math.ceil(entries.reduce(
        (widest, entry) => Math.max(widest, labelMetrics.advanceWidth(entry.label || "")), 0))
        + leftPadding + rightPadding + chevronSize + 10 + 4
    height: 36
    width: Math.min(340, Math.max(120, fittedWidth))
    popup.width: Math.min(420, Math.max(width, fittedWidth))
    model: entries
    textRole: "label"
    valueRole: "value"
    fontSize: 13
    sidePadding: 10
    radius: 8
    fillColor: "#1A221D"
    chevronSize: 14
    focusPolicy: Qt.TabFocus
    KxToolTip { text: select.label; visible: select.hovered && !select.popup.visible; delay: 400 }
    FontMetrics { id: labelMetrics; font: select.font }
    Connections {
        target: select.popup
        function onVisibleChanged() { select.screen.holdForList(select.popup.visible) }
    }
    Component.onDestruction: if (select.popup.visible) select.screen.holdForList(false)
    WinFocusMark { radius: 12 }
}
