import QtQuick
import Korvanta

// A page under a floating mini window, as the app shell lays them out: the phone shell
// with its bottom bar, or the desktop shell whose page is a focus group, both under an
// overlay that holds the mini window in the lower right corner. The page is a long
// column of buttons as wide as the page, padded at its end as the shell pads it for the mini window.
Item {
    id: root

    property bool desktop: false
    property bool miniShown: true
    readonly property real miniTop: mini.y

    Loader {
        anchors.fill: parent
        sourceComponent: root.desktop ? desktopShell : phoneShell
    }
    Component {
        id: phoneShell
        KxPhoneShell {
            destinations: KxNavDestinations.phone
            selectedIndex: 0
            showBottomBar: true
            body: page
        }
    }
    Component {
        id: desktopShell
        KxDesktopShell {
            destinations: KxNavDestinations.desktop
            selectedIndex: 0
            body: page
        }
    }

    Item {
        id: page
        objectName: "sample-page"

        KxPageEndPadding {
            page: page
            padding: mini.visible ? mini.height + 32 : 0
        }

        Flickable {
            objectName: "sample-scroll"
            anchors.fill: parent
            contentHeight: column.height
            clip: true
            Column {
                id: column
                x: 16
                spacing: 16
                Repeater {
                    model: 12
                    KxPrimaryButton {
                        required property int index
                        objectName: "page-" + index
                        label: "Nút " + (index + 1)
                        width: page.width - 32
                        onPressed: {}
                    }
                }
            }
        }
    }

    // Over the shell, as the shared player's layer is.
    Item {
        anchors.fill: parent
        Item {
            id: mini
            objectName: "sample-mini"
            visible: root.miniShown
            width: 300
            height: 160
            x: parent.width - width - 16
            // 16 above the page's bottom (the phone's bottom bar).
            y: page.height - 16 - height
            KxRevealCover { target: mini }
            Rectangle { anchors.fill: parent; color: "black" }
            Row {
                anchors.centerIn: parent
                spacing: 8
                Repeater {
                    model: 3
                    KxSecondaryButton {
                        required property int index
                        objectName: "mini-" + index
                        label: "Mini " + (index + 1)
                        onPressed: {}
                    }
                }
            }
        }
    }

    KxTabInsert {
        content: mini
        after: page
    }
}
