import QtQuick
import QtQuick.Controls
import Korvanta

// The chapter picker: groups of 100 chapters with the previous and next group, the part
// pick, and the chapter rows; a bottom sheet on the phone, a dialog on desktop. A row
// answers its chapter number; dismissing answers nothing.
Popup {
    id: popup
    objectName: "story-chapter-picker"

    property KxModalRoute route: null
    property string slug: ""
    property var current: 1
    // The story's chapter count; 0 when not known.
    property var total: 0

    readonly property bool sheet: !parent || parent.FormFactor.layout !== FormFactor.Desktop
    readonly property real listHeight: picker.bodyView === "list" ? picker.entries.length * 52 : 160

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? (sheet ? parent.width : Math.min(parent.width - 32, 520)) : 0
    height: parent ? (sheet ? parent.height * 0.8 : Math.min(parent.height * 0.8, header.height + 1 + listHeight + 8)) : 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (sheet ? parent.height - height : (parent.height - height) / 2) : 0
    onClosed: if (route) route.dismiss()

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
    background: Rectangle {
        radius: popup.sheet ? 24 : 14
        color: "#141C17"
        border.color: "#2A3A2F"
        // The sheet rounds its top corners only.
        Rectangle {
            visible: popup.sheet
            anchors.bottom: parent.bottom
            width: parent.width
            height: 24
            color: parent.color
        }
    }

    // A dialog named as its opener; the focus stays among its controls. It starts on the
    // first one, and goes to the row of the chapter on show once its group is listed.
    contentItem: KxFocusKeeper {
        objectName: "story-picker-body"
        Accessible.role: Accessible.Dialog
        Accessible.name: "Danh sách chương"
        Item {
            id: header
            width: parent.width
            height: 60
            KxIconButton {
                objectName: "story-picker-prev"
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                enabled: picker.previousEnabled
                opacity: enabled ? 1 : 0.4
                icon: KxIcons.back
                label: "Nhóm chương trước"
                Accessible.name: "Nhóm chương trước"
                onPressed: picker.goPrevious()
            }
            KxText {
                x: 56
                width: parent.width - 56 - 108
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignHCenter
                text: picker.title
                style: StoryText.style(15, Theme.cream, 0, Font.Bold)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                KxIconButton {
                    objectName: "story-picker-parts"
                    visible: picker.partsShown
                    icon: KxIcons.book
                    color: Theme.gold
                    label: "Chọn quyển hoặc phần"
                    Accessible.name: "Chọn quyển hoặc phần"
                    onPressed: picker.pickPart()
                }
                KxIconButton {
                    objectName: "story-picker-next"
                    enabled: picker.nextEnabled
                    opacity: enabled ? 1 : 0.4
                    icon: KxIcons.chevronRight
                    label: "Nhóm chương sau"
                    Accessible.name: "Nhóm chương sau"
                    onPressed: picker.goNext()
                }
            }
        }
        Rectangle {
            id: divider
            anchors.top: header.bottom
            width: parent.width
            height: 1
            color: "#2A3A2F"
        }
        Item {
            anchors.top: divider.bottom
            anchors.bottom: parent.bottom
            width: parent.width

            KxSpinner {
                anchors.centerIn: parent
                visible: picker.bodyView === "loading"
                semanticsLabel: "Đang tải"
                color: Theme.gold
            }
            Column {
                anchors.centerIn: parent
                visible: picker.bodyView === "error"
                spacing: 8
                KxText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Không tải được danh sách chương"
                    style: StoryText.style(14, Theme.textMuted)
                }
                KxTextButton {
                    objectName: "story-picker-retry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: "Thử lại"
                    onPressed: picker.retry()
                }
            }
            ListView {
                id: list
                objectName: "story-picker-list-" + picker.from
                anchors.fill: parent
                visible: picker.bodyView === "list"
                clip: true
                model: picker.bodyView === "list" ? picker.entries : []
                // Each group starts scrolled to the current chapter with two rows above it.
                // The opening group also gives that row the focus, so Return answers the
                // chapter on show and the arrows move on from it.
                property int placedFrom: 0
                function placeFirst() {
                    if (count > 0 && placedFrom !== picker.from) {
                        const opening = placedFrom === 0
                        placedFrom = picker.from
                        positionViewAtIndex(Math.round(picker.firstOffset / 52), ListView.Beginning)
                        if (opening)
                            focusCurrent()
                    }
                }
                function focusCurrent() {
                    const entries = picker.entries
                    for (let i = 0; i < entries.length; ++i) {
                        if (entries[i].kind !== "chapter" || entries[i].current !== true)
                            continue
                        const entry = itemAtIndex(i)
                        if (entry)
                            entry.tap.forceActiveFocus(Qt.OtherFocusReason)
                        return
                    }
                }
                onCountChanged: Qt.callLater(placeFirst)
                onHeightChanged: Qt.callLater(placeFirst)
                delegate: Item {
                    id: entryItem
                    required property var modelData
                    readonly property Item tap: row
                    width: ListView.view.width
                    height: 52
                    objectName: modelData.kind === "part" ? modelData.key : ""
                    KxText {
                        visible: entryItem.modelData.kind === "part"
                        x: 16
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 8
                        text: entryItem.modelData.title || ""
                        style: StoryText.style(14, Theme.gold, 0, Font.Bold)
                    }
                    StoryTap {
                        id: row
                        objectName: entryItem.modelData.kind === "chapter" ? entryItem.modelData.key : ""
                        anchors.fill: parent
                        visible: entryItem.modelData.kind === "chapter"
                        radius: 0
                        semanticLabel: entryItem.modelData.label || ""
                        onTap: popup.pick(entryItem.modelData.n)
                        // The chapter on show, drawn gold, is told selected.
                        Accessible.selectable: true
                        Accessible.selected: entryItem.modelData.current === true
                        Rectangle {
                            anchors.fill: parent
                            color: entryItem.modelData.current ? "#2A2611" : "transparent"
                        }
                        KxText {
                            x: 16
                            width: parent.width - 32 - (speaker.visible ? 26 : 0)
                            anchors.verticalCenter: parent.verticalCenter
                            text: entryItem.modelData.label || ""
                            style: StoryText.style(14, entryItem.modelData.current ? Theme.gold : Theme.textMuted, 0,
                                                   entryItem.modelData.current ? Font.Bold : Font.Normal)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        KxIcon {
                            id: speaker
                            visible: !!entryItem.modelData.hasAudio
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            svg: KxIcons.signal
                            size: 18
                            color: Theme.gold
                        }
                    }
                }
            }
        }
    }
}
