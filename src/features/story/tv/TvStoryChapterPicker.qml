import QtQuick
import QtQuick.Controls
import Korvanta

// The TV chapter picker: a panel on the right with the group of 100 on show, chips to
// the first, previous, next and current chapter's group and to the parts, and a grid of
// chapter numbers. A cell answers its chapter; "Đóng", Back or Escape answer nothing.
// The remote's focus stays inside the panel.
Popup {
    id: popup
    objectName: "tv-story-chapter-picker"

    property KxModalRoute route: null
    property Item returnFocusTo: null
    property string slug: ""
    property var current: 1
    // The story's chapter count; 0 when not known.
    property var total: 0
    // The current chapter's cell (else the first) takes the first focus once; the grids
    // of later moves leave the focus on the chip that moved.
    property bool cellFocused: false

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    width: 680
    height: parent ? parent.height : 0
    x: parent ? parent.width - width : 0
    y: 0

    function pick(n) {
        if (popup.route)
            popup.route.answer(n)
        popup.close()
    }

    StoryChapterPickerView {
        id: picker
        view: popup.contentItem
    }
    Component.onCompleted: picker.start(popup.slug, popup.current, popup.total)

    Overlay.modal: Rectangle { color: "#B8050806" }
    background: Rectangle { color: "#141C17" }

    contentItem: KxFocusKeeper {
        id: keeper
        objectName: "tv-story-picker-panel"
        recheckInterval: 400
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: "Chọn chương"

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back) {
                popup.close()
                event.accepted = true
            }
        }

        Item {
            id: head
            x: 32
            y: 32
            width: parent.width - 64
            height: 56
            KxText {
                objectName: "tv-story-picker-title"
                width: parent.width - close.width - 16
                anchors.verticalCenter: parent.verticalCenter
                text: picker.title
                elide: Text.ElideRight
                maximumLineCount: 1
                style: StoryText.tv(26, Theme.cream, 0, Font.ExtraBold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxTvButton {
                id: close
                objectName: "story-picker-close"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: KxIcons.close
                label: "Đóng"
                onPressed: popup.close()
            }
        }

        Flickable {
            id: moves
            anchors.top: head.bottom
            anchors.topMargin: 16
            x: 32
            width: parent.width - 64
            height: 48
            contentWidth: moveRow.width
            boundsBehavior: Flickable.StopAtBounds
            clip: false
            Row {
                id: moveRow
                spacing: 10
                y: 2
                TvStoryChip {
                    objectName: "story-picker-first"
                    label: "Đầu"
                    semanticLabel: "Nhóm chương đầu"
                    selectable: picker.previousEnabled
                    onSelect: picker.goFirst()
                }
                TvStoryChip {
                    objectName: "story-picker-prev"
                    label: "−100"
                    semanticLabel: "Nhóm chương trước"
                    selectable: picker.previousEnabled
                    onSelect: picker.goPrevious()
                }
                TvStoryChip {
                    objectName: "story-picker-next"
                    label: "+100"
                    semanticLabel: "Nhóm chương sau"
                    selectable: picker.nextEnabled
                    onSelect: picker.goNext()
                }
                TvStoryChip {
                    objectName: "story-picker-current"
                    label: "Chương hiện tại"
                    selectable: picker.currentAway
                    onSelect: picker.goCurrent()
                }
            }
        }

        ListView {
            id: partRow
            objectName: "tv-story-picker-parts"
            anchors.top: moves.bottom
            anchors.topMargin: visible ? 12 : 0
            x: 32
            width: parent.width - 64
            height: visible ? 48 : 0
            visible: picker.partChips.length > 0
            orientation: ListView.Horizontal
            spacing: 10
            clip: false
            model: TvCellCountModel { count: picker.partChips.length }
            delegate: TvStoryChip {
                required property int index
                readonly property var chip: picker.partChips[index] || ({})
                y: 2
                objectName: "story-part-" + (chip.key || "")
                label: chip.label || ""
                semanticLabel: chip.spoken || ""
                selected: !!chip.selected
                onSelect: picker.goPart(chip.fromN)
                onFocusedChanged: if (focused) ListView.view.positionViewAtIndex(index, ListView.Contain)
            }
        }

        Item {
            id: body
            anchors.top: partRow.bottom
            anchors.topMargin: 18
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 24
            x: 32
            width: parent.width - 64

            KxSpinner {
                anchors.centerIn: parent
                visible: picker.bodyView === "loading"
                size: 32
                color: Theme.gold
                Accessible.role: Accessible.Indicator
                Accessible.name: "Đang tải"
            }
            Column {
                anchors.centerIn: parent
                visible: picker.bodyView === "error"
                spacing: 16
                KxText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Không tải được danh sách chương"
                    style: StoryText.tv(18, Theme.textMuted)
                }
                KxTvButton {
                    objectName: "story-picker-retry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: "Thử lại"
                    autofocus: true
                    onPressed: picker.retry()
                }
            }
            GridView {
                id: grid
                objectName: "tv-story-picker-grid-" + picker.from
                // No current item to hold the view's focus: the cells take it.
                currentIndex: -1
                anchors.fill: parent
                visible: picker.bodyView === "list"
                clip: true
                topMargin: 6
                bottomMargin: 6
                leftMargin: 6
                rightMargin: 6
                cellWidth: (width - 12) / 10
                cellHeight: 46 + 10
                readonly property var cells: picker.cells
                model: TvCellCountModel { count: picker.bodyView === "list" ? grid.cells.length : 0 }
                delegate: Item {
                    id: slot
                    required property int index
                    readonly property var cell: grid.cells[index] || ({})
                    width: grid.cellWidth
                    height: grid.cellHeight
                    KxTvFocusable {
                        id: cellItem
                        objectName: slot.cell.key || ""
                        x: 5
                        width: parent.width - 10
                        height: 46
                        ringRadius: 10
                        ringWidth: 3
                        ringGap: 2
                        focusScale: 1
                        autofocus: !popup.cellFocused && slot.index === picker.focusIndex
                        semanticsLabel: slot.cell.spoken || ""
                        onActivate: popup.pick(slot.cell.n)
                        onFocusedChanged: {
                            if (!focused)
                                return
                            popup.cellFocused = true
                            grid.positionViewAtIndex(slot.index, GridView.Contain)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 10
                            color: cellItem.focused ? "#F4F2ED" : slot.cell.current ? "#2A2611" : "#1E2A22"
                            border.width: slot.cell.current && !cellItem.focused ? 2 : 1
                            border.color: slot.cell.current ? "#E9C04F" : "#2A3A2F"
                            KxText {
                                anchors.centerIn: parent
                                text: String(slot.cell.n || "")
                                style: StoryText.tv(16, cellItem.focused ? "#0A0F0C" : slot.cell.current ? "#E9C04F" : Theme.cream,
                                                    0, cellItem.focused || slot.cell.current ? Font.Bold : Font.Normal)
                            }
                        }
                    }
                }
            }
        }
    }

    Connections {
        target: popup.route
        function onAnsweredChanged() { popup.close() }
    }
    onClosed: {
        if (popup.route)
            popup.route.dismiss()
        if (popup.returnFocusTo)
            popup.returnFocusTo.forceActiveFocus()
    }
}
