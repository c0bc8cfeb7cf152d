import QtQuick

// Shows an item made elsewhere (the page under its banner host) inside this one,
// filling it. The item is only placed here and lives on when the slot goes, so a change
// of layout swaps the shell around the page, never the page itself.
Item {
    id: slot

    property Item content: null

    function place() {
        if (!slot.content)
            return
        slot.content.parent = slot
        slot.content.anchors.fill = slot
    }

    onContentChanged: place()
    Component.onCompleted: place()
}
