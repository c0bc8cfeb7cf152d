import QtQuick
import Korvanta

// The kit's text button: a label with an optional icon before it, on a box filled and
// bordered by `colors` in the button's state. `onPressed` is the action (none: the
// button is disabled and looks it). While `loading` a spinner spoken as "Đang tải"
// replaces the icon and the button refuses taps and keys. With `expand` the box fills
// its parent's width and centres its row. The gold ring (3 wide, 2 outside, radius +
// 5) shows while the button has keyboard or remote focus.
KxButtonItem {
    id: root

    property string label: ""
    property string icon: ""
    property int fontWeight: 600
    property bool expand: false
    property string semanticsLabel: ""

    implicitWidth: box.implicitWidth
    implicitHeight: sizeHeight
    width: expand && parent ? parent.width : implicitWidth

    KxFocusRing {
        anchors.fill: parent
        show: root.ringShown
        radius: root.radius
        color: Theme.gold
        strokeWidth: 3
        gap: 2

        Rectangle {
            id: box
            objectName: "kx-button-box"
            implicitWidth: row.implicitWidth + 2 * root.padding
            implicitHeight: root.sizeHeight
            radius: root.radius
            color: root.fill
            border.color: root.borderColor
            border.width: root.borderWidth
            Behavior on color { ColorAnimation { duration: 120 } }
            Behavior on border.color { ColorAnimation { duration: 120 } }

            // The icon (or spinner) and the label, centred; the label gives way when
            // the box is narrower than its content.
            Item {
                id: row
                readonly property real leadWidth: lead.active ? lead.width + 8 : 0
                anchors.centerIn: parent
                implicitWidth: leadWidth + labelText.implicitWidth
                width: Math.min(implicitWidth, Math.max(0, box.width - 2 * root.padding))
                height: parent.height

                Loader {
                    id: lead
                    anchors.verticalCenter: parent.verticalCenter
                    active: root.loading || root.icon !== ""
                    sourceComponent: root.loading ? spinner : iconView
                }

                Text {
                    id: labelText
                    objectName: "kx-button-label"
                    x: row.leadWidth
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, row.width - row.leadWidth)
                    // The label follows the text scale; the box keeps its height.
                    readonly property real pixelSize: root.fontSize * KxTextStyles.textScale
                    // One line 1.2 times the font size, the glyphs centred in it.
                    height: Math.ceil(pixelSize * 1.2)
                    verticalAlignment: Text.AlignVCenter
                    text: root.label
                    color: root.foreground
                    font.family: Theme.fontFamily
                    font.pixelSize: pixelSize
                    font.weight: root.fontWeight
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    Behavior on color { ColorAnimation { duration: 120 } }
                    Accessible.ignored: true
                }
            }
        }
    }

    Component {
        id: spinner
        KxSpinner {
            objectName: "kx-button-spinner"
            size: root.iconSize
            color: root.foreground
            semanticsLabel: root.loadingLabel
        }
    }
    Component {
        id: iconView
        KxIcon {
            objectName: "kx-button-icon"
            svg: root.icon
            size: root.iconSize
            color: root.foreground
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: root.semanticsLabel !== "" ? root.semanticsLabel : root.label
    Accessible.focusable: root.canFocus
    Accessible.focused: root.focused
    Accessible.onPressAction: root.tryActivate()
}
