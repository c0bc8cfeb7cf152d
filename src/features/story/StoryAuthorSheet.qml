import QtQuick
import QtQuick.Controls
import Korvanta

// "Lọc theo tác giả": a bottom sheet of authors, "Tất cả tác giả" first; a row answers
// its slug (the empty text for all). Dismissing it answers nothing.
Popup {
    id: popup
    objectName: "story-author-sheet"

    property KxModalRoute route: null
    // StoryListState.authorRows.
    property var rows: []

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

    // A dialog named by its title; the focus starts on its first row and stays among
    // them.
    contentItem: KxFocusKeeper {
        id: keeper
        objectName: "story-author-sheet-body"
        Accessible.role: Accessible.Dialog
        Accessible.name: "Lọc theo tác giả"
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
                    text: "Lọc theo tác giả"
                    style: StoryText.style(17, Theme.cream, 0, Font.Bold)
                    labelFor: keeper
                }
                Item { width: 1; height: 12 }
                Rectangle { width: parent.width; height: 1; color: "#2A3A2F" }
                Repeater {
                    model: popup.rows
                    delegate: StoryTap {
                        id: authorRow
                        required property var modelData
                        objectName: modelData.slug === "" ? "story-author-all" : "story-author-" + modelData.slug
                        width: column.width
                        height: 52
                        radius: 12
                        semanticLabel: modelData.spoken
                        // The author the list is filtered by, drawn gold, is told selected.
                        Accessible.selectable: true
                        Accessible.selected: authorRow.modelData.selected === true
                        onTap: {
                            if (popup.route)
                                popup.route.answer(modelData.slug)
                            popup.close()
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: authorRow.modelData.selected ? "#2A2611" : "transparent"
                        }
                        KxText {
                            x: 16
                            width: parent.width - 32 - countText.width
                            anchors.verticalCenter: parent.verticalCenter
                            text: authorRow.modelData.name
                            style: StoryText.style(15, authorRow.modelData.selected ? Theme.gold : Theme.cream, 0,
                                                   authorRow.modelData.selected ? Font.Bold : Font.Medium)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        KxText {
                            id: countText
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: authorRow.modelData.count
                            style: StoryText.style(12, Theme.textMuted)
                        }
                    }
                }
            }
        }
    }
}
