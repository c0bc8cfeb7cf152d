import QtQuick
import QtQuick.Controls
import Korvanta

// How showDeviceRenameDialog asks for a device's new name: a bottom sheet that rises
// above the on-screen keyboard in the phone layout, a centred dialog (at most 520 wide)
// elsewhere. Escape, a tap outside or "Hủy" close it without a name.
Popup {
    id: popup

    property KxModalRoute route: null
    property string initialName: ""
    property int layout: FormFactor.Desktop
    // Focus goes back here once the popup has closed.
    property Item returnFocusTo: null
    readonly property bool sheet: layout === FormFactor.Phone
    readonly property real keyboardHeight: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0

    DeviceRenameDialogState {
        id: rename
        route: popup.route
        initialName: popup.initialName
    }

    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: null
    width: parent ? rename.dialogWidth(popup.layout, parent.width) : 0
    height: body.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? (sheet ? parent.height - height - keyboardHeight : Math.round((parent.height - height) / 2)) : 0

    Overlay.modal: Rectangle {
        objectName: "device-rename-barrier"
        color: popup.sheet ? "#B8050806" : "#BF050806"
    }

    contentItem: Item {
        id: body
        objectName: "device-rename-dialog"
        implicitHeight: column.implicitHeight + (popup.sheet ? 10 + 28 : 28 + 28)

        Rectangle {
            width: parent.width
            // The sheet's bottom corners are square: its rounding lies below the edge.
            height: parent.height + (popup.sheet ? 25 : 0)
            radius: popup.sheet ? 24 : 20
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
        }

        Column {
            id: column
            x: popup.sheet ? 20 : 32
            y: popup.sheet ? 10 : 28
            width: parent.width - 2 * x
            spacing: 0

            Item {
                visible: popup.sheet
                width: parent.width
                height: 18
                Rectangle {
                    objectName: "device-rename-handle"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 4
                    radius: 2
                    color: Theme.line
                }
            }
            KxText {
                objectName: "device-rename-title"
                width: parent.width
                text: "Đổi tên thiết bị"
                wrapMode: Text.Wrap
                style: KxTextStyles.sized(KxTextStyles.dialogTitleDesktop, popup.sheet ? 19 : 22)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 16 }
            KxTextField {
                id: field
                objectName: "device-rename-field"
                width: parent.width
                label: "Tên thiết bị"
                hint: "Ví dụ: TV phòng khách"
                text: popup.initialName
                errorText: rename.error
                maxLength: 60
                autofocus: true
                textInputAction: Qt.EnterKeyDone
                onChanged: rename.edited()
                onSubmitted: rename.save(field.text)
            }
            Item { width: 1; height: 18 }
            Column {
                visible: popup.sheet
                width: parent.width
                spacing: 10
                KxPrimaryButton {
                    objectName: "device-rename-save"
                    label: "Lưu"
                    size: KxButtonSize.Large
                    expand: true
                    onPressed: rename.save(field.text)
                }
                KxSecondaryButton {
                    objectName: "device-rename-cancel"
                    label: "Hủy"
                    size: KxButtonSize.Large
                    tone: KxSecondaryTone.Alt
                    expand: true
                    onPressed: rename.cancel()
                }
            }
            Row {
                visible: !popup.sheet
                anchors.right: parent.right
                spacing: 12
                KxOutlineButton {
                    objectName: "device-rename-cancel"
                    label: "Hủy"
                    size: KxButtonSize.Medium
                    onPressed: rename.cancel()
                }
                KxPrimaryButton {
                    objectName: "device-rename-save"
                    label: "Lưu"
                    size: KxButtonSize.Medium
                    onPressed: rename.save(field.text)
                }
            }
        }
    }

    Connections {
        target: popup.route
        function onAnsweredChanged() { popup.close() }
    }
    onClosed: {
        rename.cancel()
        if (popup.returnFocusTo)
            popup.returnFocusTo.forceActiveFocus()
    }
}
