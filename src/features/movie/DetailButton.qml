import QtQuick
import Korvanta

// A button of the title page, drawn on DetailTappable: a box of `boxHeight` whose ground
// turns to `hoverBackground` while hovered (120 ms), an optional 1 px border, and the
// optional icon then the label on one line, centred. `fill` takes all offered width.
// `onActivated` is the action; without it the button looks the same but is disabled.
DetailTappable {
    id: root

    property string label: ""
    property string icon: ""
    property real iconSize: 18
    property color labelColor: Theme.cream
    property color iconColor: labelColor
    property color background: Theme.surfaceHigh
    property color hoverBackground: Theme.surface
    property color borderColor: "transparent"
    property real boxHeight: 46
    property real gap: 8
    property real padding: 18
    property real fontSize: 14
    property int fontWeight: 700
    property bool fill: false
    property string semanticsLabel: ""

    radius: 12
    semanticLabel: semanticsLabel !== "" ? semanticsLabel : label
    implicitHeight: boxHeight

    Rectangle {
        objectName: "detail-button-box"
        implicitWidth: row.naturalWidth + 2 * root.padding
        implicitHeight: root.boxHeight
        radius: root.radius
        color: root.hot ? root.hoverBackground : root.background
        border.color: root.borderColor
        border.width: root.borderColor.a > 0 ? 1 : 0
        Behavior on color { ColorAnimation { duration: 120 } }

        // The icon and the label, centred; the label gives way when the box is narrower.
        Item {
            id: row
            readonly property real leadWidth: root.icon !== "" ? root.iconSize + root.gap : 0
            readonly property real naturalWidth: leadWidth + labelText.implicitWidth
            anchors.centerIn: parent
            width: Math.min(naturalWidth, Math.max(0, parent.width - 2 * root.padding))
            height: parent.height

            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.icon !== ""
                svg: root.icon
                size: root.iconSize
                color: root.iconColor
            }
            Text {
                id: labelText
                objectName: "detail-button-label"
                x: row.leadWidth
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, row.width - row.leadWidth)
                height: Math.ceil(root.fontSize * 1.2)
                verticalAlignment: Text.AlignVCenter
                text: root.label
                color: root.labelColor
                font.family: Theme.fontFamily
                font.pixelSize: root.fontSize
                font.weight: root.fontWeight
                maximumLineCount: 1
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
        }
    }
}
