import QtQuick
import Korvanta

// The desktop shell with a page of two elements and the kit's confirm dialog, which can
// open above it.
Item {
    id: root

    property int shortcutsInDialog: 0
    property string searched: ""
    property int searches: 0
    property int selectedIndex: 1
    readonly property KxConfirmPopup dialog: dialog

    KxDesktopShell {
        anchors.fill: parent
        destinations: KxNavDestinations.desktop
        selectedIndex: root.selectedIndex
        body: page
        onSearch: (text) => { root.searched = text; root.searches += 1 }
    }

    Rectangle {
        id: page
        color: Theme.background
        KxTvFocusable {
            objectName: "sample-page-button"
            x: 40
            y: 40
            width: 160
            height: 44
            onActivate: {}
            Rectangle { color: Theme.surface; radius: 10 }
        }
        KxTvFocusable {
            objectName: "sample-page-button-2"
            x: 240
            y: 40
            width: 160
            height: 44
            onActivate: {}
            Rectangle { color: Theme.surface; radius: 10 }
        }
    }

    KxConfirmPopup {
        id: dialog
        title: "Đăng xuất?"
        message: "Bạn sẽ cần đăng nhập lại để xem tiếp trên máy này."
        confirmLabel: "Đăng xuất"
        cancelLabel: "Hủy"
        layout: FormFactor.Desktop
        // The dialog's own key handling, below its focused button.
        Component.onCompleted: dialog.contentItem.Keys.pressed.connect((event) => {
            if (event.key === Qt.Key_K && (event.modifiers & Qt.ControlModifier)) {
                root.shortcutsInDialog += 1
                event.accepted = true
            }
        })
    }
}
