import QtQuick
import Korvanta

// The picker's content: the title, then one row per option, at least 50 high: its label
// (gold and bold when it is the current value), an optional muted description under it,
// and a gold check at the end of the current row. A tap answers the row's index.
Column {
    id: root
    objectName: "settings-option-list"

    property string title: ""
    // Maps of "label", "description" and "selected".
    property var options: []

    signal picked(int index)

    // The room the rows leave on each side: the focus ring's width and gap.
    readonly property real ringRoom: 8

    KxText {
        objectName: "settings-option-title"
        x: 20
        width: root.width - 40
        height: implicitHeight + 16
        verticalAlignment: Text.AlignVCenter
        text: root.title
        style: KxTextStyles.itemTitle
        font.pixelSize: 17
        font.weight: Font.Bold
        color: Theme.cream
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Repeater {
        model: root.options

        KxTvFocusable {
            id: option
            required property var modelData
            required property int index
            objectName: "settings-option-" + index
            // Inset so that the focus ring (drawn outside the row) stays inside the picker.
            x: root.ringRoom
            width: root.width - 2 * root.ringRoom
            ringRadius: 10
            semanticsLabel: modelData.label
            // One choice of several: the current one is told checked and selected.
            Accessible.role: Accessible.RadioButton
            Accessible.checkable: true
            Accessible.checked: modelData.selected
            Accessible.selectable: true
            Accessible.selected: modelData.selected
            focus: modelData.selected
            onActivate: root.picked(index)

            Rectangle {
                implicitWidth: option.width
                implicitHeight: Math.max(50, texts.implicitHeight + 16)
                radius: 10
                color: option.hovered ? Theme.surfaceHigh : "transparent"

                Column {
                    id: texts
                    x: 20 - root.ringRoom
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 2 * (20 - root.ringRoom) - (check.visible ? check.width + 12 : 0)
                    spacing: 2
                    KxText {
                        objectName: "settings-option-label"
                        width: parent.width
                        text: option.modelData.label
                        style: KxTextStyles.body
                        font.pixelSize: 15
                        font.weight: option.modelData.selected ? Font.Bold : Font.Normal
                        color: option.modelData.selected ? Theme.gold : Theme.textLight
                        wrapMode: Text.WordWrap
                    }
                    KxText {
                        visible: option.modelData.description !== ""
                        width: parent.width
                        text: option.modelData.description
                        style: KxTextStyles.itemMeta
                        font.pixelSize: 12
                        color: Theme.textMuted
                        wrapMode: Text.WordWrap
                    }
                }
                KxIcon {
                    id: check
                    objectName: "settings-option-check"
                    visible: option.modelData.selected
                    anchors.right: parent.right
                    anchors.rightMargin: 20 - root.ringRoom
                    anchors.verticalCenter: parent.verticalCenter
                    svg: KxIcons.check
                    size: 20
                    color: Theme.gold
                }
            }
        }
    }
}
