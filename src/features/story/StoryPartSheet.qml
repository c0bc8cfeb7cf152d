import QtQuick
import QtQuick.Controls
import Korvanta

// "Chọn quyển / phần": a bottom sheet of a story's parts with their chapter ranges; the
// part holding `current` is highlighted. A row answers its part; dismissing answers nothing.
Popup {
    id: popup
    objectName: "story-part-sheet"

    property KxModalRoute route: null
    // Maps of "key", "title", "fromN", "toN", "range", "spoken" and "current".
    property var parts: []

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? parent.width : 0
    height: parent ? Math.min(column.implicitHeight + 24, parent.height * 0.75) : 0
    y: parent ? parent.height - height : 0
    onClosed: if (route) route.dismiss()

    Overlay.modal: Rectangle { color: "#B8050806" }
    background: Rectangle {
        radius: 24
        color: "#141C17"
        border.color: "#2A3A2F"
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }

    // A dialog named by its title; the focus starts on its first part and stays among
    // them.
    contentItem: KxFocusKeeper {
        id: keeper
        objectName: "story-part-sheet-body"
        Accessible.role: Accessible.Dialog
        Accessible.name: "Chọn quyển / phần"
        Flickable {
            anchors.fill: parent
            contentHeight: column.implicitHeight
            clip: true
            Column {
                id: column
                width: parent.width
                topPadding: 16
                KxText {
                    x: 16
                    text: "Chọn quyển / phần"
                    style: StoryText.style(17, Theme.cream, 0, Font.Bold)
                    labelFor: keeper
                }
                Item { width: 1; height: 12 }
                Rectangle { width: parent.width; height: 1; color: "#2A3A2F" }
                Repeater {
                    model: popup.parts
                    delegate: StoryTap {
                        id: partRow
                        required property var modelData
                        readonly property bool isCurrent: modelData.current
                        objectName: "story-part-" + modelData.key
                        width: column.width
                        height: 52
                        semanticLabel: modelData.spoken
                        // The part of the page on show, drawn gold, is told selected.
                        Accessible.selectable: true
                        Accessible.selected: partRow.isCurrent === true
                        onTap: {
                            if (popup.route)
                                popup.route.answer(modelData)
                            popup.close()
                        }
                        Rectangle { anchors.fill: parent; color: partRow.isCurrent ? "#2A2611" : "transparent" }
                        KxText {
                            x: 16
                            width: parent.width - 32 - range.width
                            anchors.verticalCenter: parent.verticalCenter
                            text: partRow.modelData.title
                            style: StoryText.style(15, partRow.isCurrent ? Theme.gold : Theme.cream, 0,
                                                   partRow.isCurrent ? Font.Bold : Font.Medium)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        KxText {
                            id: range
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: partRow.modelData.range
                            style: StoryText.style(12, Theme.textMuted)
                        }
                    }
                }
            }
        }
    }
}
