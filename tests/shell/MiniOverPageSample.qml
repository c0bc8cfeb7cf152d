import QtQuick
import Korvanta

// A page under a floating mini window, as the app shell lays them out: the phone shell
// with its bottom bar, or the desktop shell whose page is a focus group, both under an
// overlay that holds the mini window in the lower right corner (the phone's between the
// page and the bottom bar, in the shell's floating layer). The page is a long
// column of buttons as wide as the page, padded at its end as the shell pads it for the mini window;
// with `lazyList` a list of 40 instead, which builds its rows far beyond its view.
Item {
    id: root

    property bool desktop: false
    property bool miniShown: true
    property bool lazyList: false
    readonly property real miniTop: mini.y

    Loader {
        id: shell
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
            visible: !root.lazyList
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

        ListView {
            objectName: "sample-list"
            visible: root.lazyList
            anchors.fill: parent
            clip: true
            spacing: 16
            cacheBuffer: 4000
            model: root.lazyList ? 40 : 0
            delegate: KxPrimaryButton {
                required property int index
                objectName: "row-" + index
                x: 16
                label: "Hàng " + (index + 1)
                width: page.width - 32
                onPressed: {}
            }
        }
    }

    // Over the shell, as the shared player's layer is.
    Item {
        id: overlay
        anchors.fill: parent
        Item {
            id: mini
            objectName: "sample-mini"
            parent: shell.item && shell.item.floatingLayer ? shell.item.floatingLayer : overlay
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
