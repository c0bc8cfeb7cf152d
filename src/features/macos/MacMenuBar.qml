import QtQuick
import QtQuick.Controls
import Korvanta

// The app's menu bar around everything it shows. On a macOS host the menus sit in a bar
// at the top of the window and the content below it (all of it in full screen, the
// shortcuts still working); elsewhere the content fills it alone. Its menus call `navigate` with a location and `back` for "Quay lại"; every
// item's shortcut works anywhere in the window and repeats while held.
Item {
    id: root
    objectName: "mac-menu-bar"

    // Goes to a location, e.g. "/cai-dat".
    property var navigate: function(location) {}
    // Pops the top page when there is one.
    property var back: function() {}

    default property alias content: body.data

    MacMenuBarState {
        id: menuState
        onNavigateRequested: (path) => root.navigate(path)
        onBackRequested: root.back()
        onMenusDueChanged: root.buildMenus()
    }

    MenuBar {
        id: bar
        objectName: "mac-menu-bar-menus"
        // As the system bar on macOS, it leaves a full-screen window to the page.
        visible: menuState.shown && root.Window.visibility !== Window.FullScreen
        width: parent.width
        height: visible ? implicitHeight : 0
        palette.buttonText: Theme.cream
        palette.windowText: Theme.cream
        palette.button: Theme.surfaceHigh
        palette.mid: Theme.surfaceHigh
        delegate: MenuBarItem {
            id: barItem
            Accessible.name: text
            // A menu that closes under the pointer resting on its title (Escape) is still
            // open to the bar, which would spend the next click on the title closing it
            // again: the bar is told it closed. A click on the title closes it through
            // the bar itself, inside that click's trigger.
            property bool inTrigger: false
            onTriggered: {
                inTrigger = true
                Qt.callLater(barItem.endTrigger)
            }
            function endTrigger() { inTrigger = false }
            Connections {
                target: barItem.menu
                function onAboutToHide() { Qt.callLater(barItem.settleAfterClose, barItem.inTrigger) }
            }
            function settleAfterClose(byTitle) {
                if (!menu || menu.visible)
                    return
                // The open look goes with the menu, also under a pointer or finger that
                // rests on the title; keyboard travel along the bar keeps it.
                const travelling = bar.activeFocus
                if (!byTitle && hovered)
                    triggered()
                if (!travelling)
                    highlighted = false
            }
        }
        // As tall as its items, so that the pages stay where they are when the items come.
        background: Rectangle {
            implicitHeight: 40
            color: Theme.surface
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.line
            }
        }
    }

    // The bar by keys, as a menu bar is on a computer: F10, or a remote's Menu key,
    // opens its first menu; the arrows then move through the menus and their items, OK
    // chooses and Escape closes.
    Shortcut {
        sequences: ["F10", "Menu"]
        enabled: bar.visible && bar.count > 0
        onActivated: root.openMenus()
    }
    function openMenus() {
        const first = bar.itemAt(0)
        if (!first)
            return
        bar.forceActiveFocus(Qt.ShortcutFocusReason)
        first.triggered()
    }

    // A page shows only below the bar: what it slides up out of its area (a hidden
    // header) never covers the menus.
    Item {
        id: body
        clip: bar.visible
        anchors.top: bar.visible ? bar.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    Component {
        id: menuComponent
        KxMenu {
            palette.mid: Theme.line
            // The label, and the item's shortcut on the right.
            delegate: MenuItem {
                id: menuItem
                Accessible.name: text
                contentItem: Item {
                    implicitWidth: label.implicitWidth + keys.implicitWidth + 32
                    implicitHeight: label.implicitHeight
                    Text {
                        id: label
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: menuItem.text
                        font: menuItem.font
                        color: menuItem.highlighted ? menuItem.palette.highlightedText : menuItem.palette.windowText
                    }
                    Text {
                        id: keys
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: menuItem.action ? menuItem.action.shortcutText : ""
                        font: menuItem.font
                        color: label.color
                        opacity: 0.6
                    }
                }
            }
        }
    }
    Component {
        id: separatorComponent
        MenuSeparator {}
    }
    Component {
        id: actionComponent
        Action {
            property int key: -1
            property string shortcutText
            onTriggered: menuState.trigger(key, root.Window.window)
        }
    }

    // The menus are fixed for the wrapper's life: built once from the state's model, as
    // soon as the state says they are due (it says so once). The bar's own height does
    // not wait for them.
    function buildMenus() {
        if (!menuState.shown || !menuState.menusDue)
            return
        for (const menu of menuState.menus) {
            const shown = menuComponent.createObject(bar, { title: menu.title })
            for (const entry of menu.entries) {
                if (entry.separator)
                    shown.addItem(separatorComponent.createObject(bar))
                else
                    shown.addAction(actionComponent.createObject(shown, {
                        text: entry.label, shortcut: entry.shortcut, shortcutText: entry.shortcutText,
                        key: entry.key }))
            }
            bar.addMenu(shown)
        }
    }
    Component.onCompleted: buildMenus()
}
