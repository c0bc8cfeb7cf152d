import QtQuick
import Korvanta

// The look of a chosen item that does not hold the focus: a gold-tinted fill with a gold
// bar along its bottom edge. It is never an outline, so it cannot be taken for the gold
// focus ring of the control that does hold the focus. Laid over the item's own
// background (fills its parent), under its content.
Rectangle {
    id: root

    property bool show: false

    objectName: "kx-selected-look"
    anchors.fill: parent
    visible: show
    color: Theme.ownRowTint
    border.width: 1
    border.color: Theme.line

    Rectangle {
        objectName: "kx-selected-bar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(4, Math.min(8, root.height / 8))
        width: Math.max(12, parent.width - 2 * Math.max(root.radius, 12))
        height: 3
        radius: 1.5
        color: Theme.gold
    }
}
