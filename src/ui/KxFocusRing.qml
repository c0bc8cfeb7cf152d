import QtQuick
import Korvanta

// A gold ring around the content while `show` is true: `strokeWidth` wide, its inner
// edge `gap` outside the content, with corner radius radius + gap + strokeWidth. The
// ring lies outside the layout (it never moves or resizes the content) and takes no
// input. The content fills the ring's item; the item's own size, when not set, is the
// first content item's implicit size.
Item {
    id: root

    property bool show: false
    property real radius: 0
    property color color: Theme.gold
    property real strokeWidth: 3
    property real gap: 2

    default property alias content: holder.data
    readonly property Item contentItem: holder.children.length > 0 ? holder.children[0] : null

    implicitWidth: contentItem ? contentItem.implicitWidth : 0
    implicitHeight: contentItem ? contentItem.implicitHeight : 0

    Item {
        id: holder
        anchors.fill: parent
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].anchors.fill = holder
        }
    }

    Rectangle {
        readonly property real outset: root.gap + root.strokeWidth
        objectName: "kx-focus-ring"
        visible: root.show
        x: -outset
        y: -outset
        width: root.width + 2 * outset
        height: root.height + 2 * outset
        radius: root.radius + outset
        color: "transparent"
        border.color: root.color
        border.width: root.strokeWidth
    }
}
