import QtQuick
import QtQuick.Controls
import Korvanta

// A labelled drop-down: the caption beside (inline) or above the button; the menu lists
// every option, the current one gold and bold.
Item {
    id: root

    // A map of "key", "label", "options" (labels) and "current" (index shown).
    required property var select
    property bool inline: false
    signal chosen(int index)

    objectName: select.key
    implicitWidth: inline ? caption.implicitWidth + 8 + box.width : 160
    implicitHeight: inline ? box.height : caption.implicitHeight + 4 + box.height

    KxText {
        id: caption
        text: root.select.label
        color: Theme.textMuted
        style: root.inline ? KxTextStyles.sized(KxTextStyles.itemMeta, 13)
                           : KxTextStyles.sized(KxTextStyles.itemMeta, 11)
        font.weight: root.inline ? Font.Normal : Font.DemiBold
        anchors.verticalCenter: root.inline ? box.verticalCenter : undefined
    }

    KxTvFocusable {
        id: box
        objectName: root.select.key + "-button"
        x: root.inline ? caption.implicitWidth + 8 : 0
        y: root.inline ? 0 : caption.implicitHeight + 4
        width: root.inline ? row.implicitWidth + 24 : root.width
        height: root.inline ? 36 : 38
        ringRadius: 10
        ringWidth: 2
        semanticsLabel: root.select.label
        onActivate: menu.open()

        // One content item: the focus ring stretches its content to the box, so the row
        // sits inside the frame rather than filling it from the top.
        Rectangle {
            radius: 10
            color: Theme.surface
            border.width: 1
            border.color: Theme.line

            Row {
                id: row
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                KxText {
                    objectName: root.select.key + "-shown"
                    anchors.verticalCenter: parent.verticalCenter
                    width: root.inline ? implicitWidth : Math.max(0, box.width - 24 - 6 - 16)
                    text: root.select.options[root.select.current] ?? ""
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: KxTextStyles.sized(KxTextStyles.itemTitle, 13)
                    Accessible.ignored: true
                }
                KxIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    svg: '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><path d="M6 9l6 6 6-6"/></svg>'
                    size: 16
                    color: Theme.cream
                }
            }
        }

        KxMenu {
            id: menu
            y: box.height
            Repeater {
                model: root.select.options
                MenuItem {
                    objectName: root.select.key + "-option-" + index
                    required property int index
                    required property string modelData
                    height: 48
                    text: modelData
                    font.bold: index === root.select.current
                    palette.windowText: index === root.select.current ? Theme.gold : Theme.cream
                    Accessible.name: modelData
                    onTriggered: root.chosen(index)
                }
            }
        }
    }
}
