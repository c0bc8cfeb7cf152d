import QtQuick
import Korvanta

// The title page's interactive area: a tap anywhere in it, or Enter, numpad Enter,
// Select or Space while it has focus, runs `onActivated`. Without a handler, or with
// `actionable` false, it is disabled: no focus, no hover, no pointer hand. The face is
// its content (built for `hot`: hovered and enabled); a gold ring (3 wide, 2 outside,
// radius + 5) shows only for keyboard focus. With a `semanticLabel` it is one button,
// a toggle when `selected` is a boolean, and the face is silent.
DetailTappableItem {
    id: root

    property real radius: 0
    property string semanticLabel: ""
    property var selected: undefined

    default property alias face: holder.data
    readonly property Item faceItem: holder.children.length > 0 ? holder.children[0] : null

    implicitWidth: faceItem ? faceItem.implicitWidth : 0
    implicitHeight: faceItem ? faceItem.implicitHeight : 0

    Item {
        id: holder
        anchors.fill: parent
        Accessible.ignored: root.semanticLabel !== ""
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].anchors.fill = holder
        }
    }

    Rectangle {
        readonly property real outset: 5
        objectName: "detail-focus-ring"
        visible: root.ringShown
        x: -outset
        y: -outset
        z: 1
        width: root.width + 2 * outset
        height: root.height + 2 * outset
        radius: root.radius + outset
        color: "transparent"
        border.color: Theme.gold
        border.width: 3
    }

    Accessible.role: root.semanticLabel !== "" ? Accessible.Button : Accessible.NoRole
    Accessible.name: root.semanticLabel
    Accessible.ignored: root.semanticLabel === ""
    Accessible.focusable: root.canFocus
    Accessible.focused: root.focused
    Accessible.checkable: typeof root.selected === "boolean"
    Accessible.checked: root.selected === true
    Accessible.onPressAction: root.tryActivate()
}
