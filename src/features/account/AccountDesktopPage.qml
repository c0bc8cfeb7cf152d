import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The frame of the desktop account pages (devices, profile, security): a scrolling page
// padded 32 across, 20 above and 40 below, its content centred and at most `maxWidth`
// wide: the header, then the body 20 below. The body gets the content's width.
Rectangle {
    id: root
    objectName: "account-desktop-page"

    property string title: ""
    property real maxWidth: 1240
    default property alias body: bodyHolder.data
    readonly property real contentWidth: Math.min(maxWidth, width - 64)

    color: Theme.background

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: content.height + 60
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: (root.width - width) / 2
            y: 20
            width: root.contentWidth
            spacing: 20

            AccountDesktopHeader {
                width: parent.width
                title: root.title
            }
            Item {
                id: bodyHolder
                objectName: "account-desktop-body"
                width: parent.width
                height: childrenRect.height
                onChildrenChanged: {
                    for (let i = 0; i < children.length; ++i)
                        children[i].width = Qt.binding(() => bodyHolder.width)
                }
            }
        }
    }
}
