import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import Korvanta

// The app's save dialog over its window, on the dark surface, as wide and high as the
// window lets it: the file's name, the folder shown with the way up and its subfolders
// (one tap opens one), then "Hủy" and "Lưu", which answers the name in the folder shown.
// It opens at `currentFolder` with `fileName`; once accepted, `selectedFile` is the
// answer. Escape or a tap outside dismisses it.
Dialog {
    id: dialog

    // The window it opens over (its opener sets it).
    property QtObject parentWindow: null
    property url currentFolder
    property string fileName
    // Without a dot; the first is added to a name that ends in none of them.
    property var extensions: []
    property url selectedFile
    // The file the name stands for in the folder shown; empty for a name that is none.
    readonly property url target: picker.fileIn(nameField.text, dialog.extensions)

    FolderPickerState {
        id: picker
    }

    function save() {
        if (dialog.target.toString() === "")
            return
        dialog.selectedFile = dialog.target
        dialog.accept()
    }
    onCurrentFolderChanged: picker.folderUrl = currentFolder

    parent: parentWindow && parentWindow.contentItem ? parentWindow.contentItem : null
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: parent ? Math.min(560, parent.width - 32) : 0
    height: parent ? Math.min(560, parent.height - 48) : 0
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    title: "Lưu tệp"

    Overlay.modal: Rectangle {
        color: Theme.sheetTheme.barrier
    }

    background: Rectangle {
        radius: 20
        color: Theme.sheetTheme.background
        border.color: Theme.sheetTheme.borderColor
        border.width: Theme.sheetTheme.borderWidth
    }

    header: Item {
        implicitHeight: 148
        KxText {
            objectName: "kx-save-dialog-title"
            x: 20
            y: 16
            width: parent.width - 40
            text: dialog.title
            style: KxTextStyles.itemTitle
            font.pixelSize: 17
            font.weight: Font.Bold
            color: Theme.cream
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        KxTextField {
            id: nameField
            objectName: "kx-save-dialog-name"
            x: 20
            y: 48
            width: parent.width - 40
            label: "Tên tệp"
            text: dialog.fileName
            autofocus: true
            onSubmitted: dialog.save()
        }
        KxText {
            objectName: "kx-save-dialog-path"
            x: 20
            y: 124
            width: parent.width - 40
            text: picker.folder
            style: KxTextStyles.itemMeta
            font.pixelSize: 13
            color: Theme.textMuted
            elide: Text.ElideMiddle
            textFormat: Text.PlainText
        }
    }

    contentItem: FocusScope {
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title

        ListView {
            id: list
            objectName: "kx-save-dialog-list"
            anchors.fill: parent
            anchors.margins: 8
            anchors.bottomMargin: buttons.height + 8
            clip: true
            focus: true
            boundsBehavior: Flickable.StopAtBounds
            model: FolderListModel {
                id: folders
                folder: picker.folderUrl
                showFiles: false
                showDirs: true
                showDotAndDotDot: false
                showHidden: false
                sortField: FolderListModel.Name
            }
            header: KxTvFocusable {
                id: up
                objectName: "kx-save-dialog-up"
                // Room for the focus ring inside the list, which clips.
                x: 8
                width: list.width - 16
                visible: picker.canGoUp
                height: visible ? implicitHeight : 0
                ringRadius: 10
                semanticsLabel: picker.upLabel
                onActivate: picker.goUp()
                Rectangle {
                    implicitHeight: 44
                    radius: 10
                    color: up.hovered ? Theme.surfaceHigh : "transparent"
                    Row {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        KxIcon { svg: KxIcons.back; size: 20; color: Theme.textMuted; anchors.verticalCenter: parent.verticalCenter }
                        KxText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: picker.upLabel
                            style: KxTextStyles.body
                            font.pixelSize: 15
                            color: Theme.textLight
                        }
                    }
                }
            }
            delegate: KxTvFocusable {
                id: row
                required property string fileName
                objectName: "kx-save-dialog-folder"
                x: 8
                width: list.width - 16
                ringRadius: 10
                semanticsLabel: fileName
                onActivate: picker.enter(fileName)
                Rectangle {
                    implicitHeight: 44
                    radius: 10
                    color: row.hovered ? Theme.surfaceHigh : "transparent"
                    Row {
                        x: 12
                        width: parent.width - 24
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        KxIcon { svg: picker.folderIcon; size: 20; color: Theme.gold; anchors.verticalCenter: parent.verticalCenter }
                        KxText {
                            width: parent.width - 32
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.fileName
                            style: KxTextStyles.body
                            font.pixelSize: 15
                            color: Theme.cream
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
            KxText {
                objectName: "kx-save-dialog-empty"
                visible: folders.status === FolderListModel.Ready && folders.count === 0
                anchors.centerIn: parent
                text: picker.emptyText
                style: KxTextStyles.body
                color: Theme.textMuted
            }
        }

        // The buttons close the content, so that Tab reaches them after the folders, as
        // they stand on screen (a dialog's footer would come before its content).
        Item {
            id: buttons
            anchors.bottom: parent.bottom
            width: parent.width
            height: 76
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                KxSecondaryButton {
                    objectName: "kx-save-dialog-cancel"
                    label: picker.cancelLabel
                    onPressed: dialog.reject()
                }
                KxPrimaryButton {
                    objectName: "kx-save-dialog-accept"
                    label: "Lưu"
                    enabled: dialog.target.toString() !== ""
                    onPressed: dialog.save()
                }
            }
        }
    }
}
