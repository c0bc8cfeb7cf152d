import QtQuick
import Korvanta

// The results' own page bar: first, previous, the page numbers with gaps, next and last,
// centred and wrapping. The current page is gold; a button that is neither current nor
// pressable is faded.
Flow {
    id: root
    objectName: "search-pager"

    required property var buttons
    signal page(int target)

    spacing: 6
    // Centres the rows the flow makes.
    leftPadding: Math.max(0, (width - contentWidth) / 2)
    readonly property real contentWidth: {
        let w = 0
        for (let i = 0; i < buttonRepeater.count; ++i) {
            const item = buttonRepeater.itemAt(i)
            if (item)
                w += item.width + (i > 0 ? spacing : 0)
        }
        return Math.min(w, width)
    }

    Repeater {
        id: buttonRepeater
        model: root.buttons
        Rectangle {
            id: button
            required property var modelData
            readonly property bool gap: modelData.kind === "gap"
            objectName: gap ? "search-pager-gap" : "search-pager-" + modelData.kind
                              + (modelData.kind === "number" ? "-" + modelData.text : "")
            width: gap ? 24 : Math.max(40, label.implicitWidth + 24)
            height: 40
            radius: 10
            color: gap ? "transparent" : modelData.active ? Theme.gold : Theme.surface
            border.width: gap ? 0 : 1
            border.color: modelData.active ? Theme.gold : Theme.line
            opacity: modelData.dimmed ? 0.4 : 1

            Accessible.role: gap ? Accessible.StaticText : Accessible.Button
            Accessible.name: modelData.label
            Accessible.selected: modelData.active
            Accessible.ignored: gap
            Accessible.onPressAction: if (modelData.actionable) root.page(modelData.target)

            KxText {
                id: label
                anchors.centerIn: parent
                visible: button.modelData.icon === ""
                text: button.modelData.text
                style: KxTextStyles.sized(KxTextStyles.itemTitle, 14)
                font.weight: button.modelData.active ? Font.Bold : Font.DemiBold
                color: button.gap ? Theme.textMuted : button.modelData.active ? Theme.background : Theme.cream
                Accessible.ignored: true
            }
            KxIcon {
                anchors.centerIn: parent
                visible: button.modelData.icon !== ""
                svg: button.modelData.icon
                size: 18
                color: Theme.cream
            }
            TapHandler {
                enabled: button.modelData.actionable
                onTapped: root.page(button.modelData.target)
            }
        }
    }
}
