import QtQuick
import Korvanta

// The frame of the phone and desktop sign-in pages: the blocks stacked at full width,
// `gap` apart, and an optional footer that sits at the bottom edge whenever the blocks
// leave room (else one gap below them). With `maxWidth` the column is at most that wide,
// centred at the top. The page scrolls (and can always be dragged) on the page
// background, inside the sign-in back guard.
AuthBackScope {
    id: root
    objectName: "auth-page"

    property real padding: 24
    property real gap: 16
    property real maxWidth: 0
    property Component footer: null
    // A round back button "Quay lại" in the top-left corner, over the scrolling blocks.
    property bool backButton: false
    default property alias blocks: blockColumn.data

    signal backPressed()

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    KxIconButton {
        objectName: "auth-back"
        visible: root.backButton
        // First in the reading and Tab order, drawn over the scrolling blocks.
        z: 1
        x: 16
        y: 16
        icon: KxIcons.back
        label: "Quay lại"
        background: Theme.surface
        onPressed: root.backPressed()
    }

    Flickable {
        id: flick
        objectName: "auth-page-scroll"
        anchors.fill: parent
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        contentWidth: width
        contentHeight: Math.max(height, frame.height + 2 * root.padding)

        Item {
            id: frame

            readonly property real minHeight: Math.max(0, flick.height - 2 * root.padding)
            readonly property real footerHeight: footerSlot.item ? footerSlot.item.implicitHeight : 0

            width: {
                const room = Math.max(0, flick.width - 2 * root.padding)
                return root.maxWidth > 0 ? Math.min(root.maxWidth, room) : room
            }
            x: (flick.width - width) / 2
            y: root.padding
            height: footerSlot.item ? Math.max(minHeight, blockColumn.height + root.gap + footerHeight)
                                    : blockColumn.height

            Column {
                id: blockColumn
                objectName: "auth-page-blocks"
                width: parent.width
                spacing: root.gap
                // Every block takes the column's full width.
                onChildrenChanged: {
                    for (let i = 0; i < children.length; ++i)
                        children[i].width = Qt.binding(() => blockColumn.width)
                }
            }

            Loader {
                id: footerSlot
                objectName: "auth-page-footer"
                width: parent.width
                y: parent.height - frame.footerHeight
                active: root.footer !== null
                sourceComponent: root.footer
            }
        }
    }
}
