import QtQuick
import Korvanta

// An 18 × 18 check box drawn from `checked` and `enabled`: gold with a dark check mark
// when checked and enabled, an empty box with a light grey border when enabled and not
// checked, an empty box with a dark border when disabled. The row around it takes taps.
Rectangle {
    id: root
    objectName: "dl-checkbox"

    property bool checked: false
    readonly property bool filled: root.checked && root.enabled

    implicitWidth: 18
    implicitHeight: 18
    radius: 4
    color: root.filled ? Theme.gold : "transparent"
    border.width: root.filled ? 0 : 1.5
    border.color: root.enabled ? Theme.textMuted : Theme.lineStrong

    KxIcon {
        objectName: "dl-checkbox-mark"
        anchors.centerIn: parent
        visible: root.filled
        svg: KxIcons.check
        size: 14
        color: Theme.inkOnGold
    }

    Accessible.ignored: true
}
