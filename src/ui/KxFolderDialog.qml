import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import Korvanta

// The app's folder picker over its window, on the dark surface: the folder shown, the
// way up, its subfolders (one tap opens one), then "Hủy" and the confirm button
// `acceptLabel`, which answers the folder shown. It opens at `currentFolder`; once
// accepted, `selectedFolder` is the answer. Escape or a tap outside dismisses it.
Dialog {
    id: dialog

    // The window it opens over (its opener sets it).
    property QtObject parentWindow: null
    property url currentFolder
    property url selectedFolder
    property string acceptLabel: "Chọn thư mục này"
    property string rejectLabel: picker.cancelLabel

    FolderPickerState {
        id: picker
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
    title: picker.title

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
        implicitHeight: 84
        KxText {
            objectName: "kx-folder-dialog-title"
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
        KxText {
            objectName: "kx-folder-dialog-path"
            x: 20
            y: 46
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
            objectName: "kx-folder-dialog-list"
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
                objectName: "kx-folder-dialog-up"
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
                objectName: "kx-folder-dialog-folder"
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
                objectName: "kx-folder-dialog-empty"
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
                    objectName: "kx-folder-dialog-cancel"
                    label: dialog.rejectLabel
                    onPressed: dialog.reject()
                }
                KxPrimaryButton {
                    objectName: "kx-folder-dialog-accept"
                    label: dialog.acceptLabel
                    onPressed: {
                        dialog.selectedFolder = picker.folderUrl
                        dialog.accept()
                    }
                }
            }
        }
    }
}
