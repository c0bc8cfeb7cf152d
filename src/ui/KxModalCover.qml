import QtQuick
import Korvanta

// Holds the window's pages and navigation. While a modal is up over them (a modal pop-up
// of the window, or `covered` for one the tree draws itself) they are drawn as a picture
// only: they leave the screen reader's tree, so a reader finds the modal alone, and come
// back as it goes.
Item {
    id: root

    property bool covered: false
    default property alias content: body.data
    readonly property bool hidden: covered || watch.modalOpen

    // Gives the focus back to the pages (a modal shown before anything had it).
    function focusContent() {
        body.forceActiveFocus()
    }

    KxModalWatch { id: watch }

    Item {
        id: body
        objectName: "kx-modal-cover-body"
        anchors.fill: parent
        visible: !root.hidden
    }
    ShaderEffectSource {
        anchors.fill: body
        visible: root.hidden
        sourceItem: root.hidden ? body : null
    }
}
