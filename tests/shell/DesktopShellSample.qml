import QtQuick
import QtQuick.Controls
import Korvanta

// The desktop shell with a page and a dialog that can open above it.
Item {
    id: root

    property int shortcutsInDialog: 0
    property string searched: ""
    property int searches: 0
    readonly property Popup dialog: dialog

    KxDesktopShell {
        anchors.fill: parent
        destinations: KxNavDestinations.desktop
        selectedIndex: 0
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

    Popup {
        id: dialog
        modal: true
        focus: true
        anchors.centerIn: parent
        width: 320
        height: 160
        contentItem: Item {
            objectName: "sample-dialog-content"
            focus: true
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_K && (event.modifiers & Qt.ControlModifier)) {
                    root.shortcutsInDialog += 1
                    event.accepted = true
                }
            }
        }
    }
}
