import QtQuick
import Korvanta

// "Lưu phim tải về ở đâu?": one option per storage place and the button that answers the
// selected one. `picker` is its StoragePickerState.
DlSheetPopup {
    id: sheet
    objectName: "storage-picker-sheet"

    property StoragePickerState picker: null

    semanticsLabel: "Chọn nơi lưu phim tải về"

    DlText {
        width: parent.width
        text: "Lưu phim tải về ở đâu?"
        size: 18
        weight: Font.Bold
        color: Theme.cream
        wrapMode: Text.WordWrap
    }
    DlText {
        width: parent.width
        text: "Mỗi tập 4K khoảng 3 GB."
        size: 13
        color: Theme.textMuted
        wrapMode: Text.WordWrap
    }

    // The options form one group of mutually exclusive choices.
    Column {
        objectName: "storage-options"
        width: parent.width
        spacing: 10
        Accessible.role: Accessible.Grouping

        Repeater {
            // Counted, not listed: a new selection redraws the options in place, so focus stays.
            model: sheet.picker ? sheet.picker.options.length : 0
            delegate: Rectangle {
                id: option
                objectName: "storage-option-" + modelData.id
                required property int index
                readonly property var modelData: sheet.picker ? sheet.picker.options[index] || ({}) : ({})
                width: parent ? parent.width : 0
                height: Math.max(64, texts.implicitHeight + 24)
                radius: 14
                color: modelData.selected ? Theme.goldContainer : Theme.surfaceHigh
                border.width: modelData.selected || activeFocus ? 2 : 1
                border.color: activeFocus ? Theme.cream : (modelData.selected ? Theme.gold : Theme.line)
                activeFocusOnTab: true
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        sheet.picker.select(option.modelData.id)
                        event.accepted = true
                    }
                }

                DlRadio {
                    id: radio
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    selected: option.modelData.selected
                }
                Column {
                    id: texts
                    anchors.left: radio.right
                    anchors.leftMargin: 14
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    DlText {
                        width: parent.width
                        text: option.modelData.name
                        size: 15
                        weight: Font.Bold
                        color: Theme.cream
                        elide: Text.ElideRight
                    }
                    DlText {
                        width: parent.width
                        text: option.modelData.sub
                        size: 13
                        color: Theme.textMuted
                        wrapMode: Text.WordWrap
                    }
                }
                TapHandler { onTapped: sheet.picker.select(option.modelData.id) }

                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.accessible
                Accessible.checkable: true
                Accessible.checked: modelData.selected
                Accessible.onPressAction: sheet.picker.select(option.modelData.id)
                Accessible.onToggleAction: sheet.picker.select(option.modelData.id)
            }
        }
    }
    DlText {
        width: parent.width
        text: "Gỡ app thì các tập đã tải bị xóa. Đổi nơi lưu sau ở màn Đã tải, app sẽ hỏi có chuyển các tập cũ sang không."
        size: 12
        lineHeightRatio: 1.4
        color: Theme.textFaint
        wrapMode: Text.WordWrap
    }
    DlBigButton {
        objectName: "storage-picker-confirm"
        label: sheet.picker ? sheet.picker.confirmLabel : ""
        onTap: sheet.answer(sheet.picker.selectedId)
    }
}
