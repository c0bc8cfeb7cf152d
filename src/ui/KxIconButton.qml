import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A square (by default round) icon button. `onPressed` is the action; without one the
// icon is grey, the button cannot take focus and is not announced as a button. `label`
// is the spoken label and, except on TV devices, a tooltip, which a press puts away until
// the pointer comes back (a page the press opened would otherwise find it above itself).
// `showDot` adds the gold notification dot 10 from the top and 11 from the right. With a
// boolean `checked` it is a toggle button, told with that state (a reader hears it change).
KxTvFocusable {
    id: root

    signal pressed()

    property string icon: ""
    property string label: ""
    property real size: 44
    property real iconSize: 22
    property color color: Theme.cream
    property color background: "transparent"
    property real radius: size / 2
    property bool showDot: false
    property var checked: undefined

    // The press that put the tooltip away; cleared once the pointer leaves.
    property bool tipPutAway: false
    onHoveredChanged: if (!hovered) tipPutAway = false
    onDownChanged: if (down) tipPutAway = true

    actionSignal: "pressed"
    onActivate: {
        tipPutAway = true
        pressed()
    }
    enabled: hasAction
    autofocus: false
    ringRadius: radius
    focusScale: 1
    ringWidth: 2
    ringGap: 0
    showRing: true
    semanticsLabel: label
    Accessible.checkable: typeof checked === "boolean"
    Accessible.checked: checked === true

    Rectangle {
        objectName: "kx-icon-button-box"
        implicitWidth: root.size
        implicitHeight: root.size
        radius: root.radius
        color: root.background

        KxIcon {
            objectName: "kx-icon-button-icon"
            anchors.centerIn: parent
            svg: root.icon
            size: root.iconSize
            color: root.hasAction ? root.color : Theme.textFaint
        }

        Rectangle {
            objectName: "kx-icon-dot"
            visible: root.showDot
            x: parent.width - 11 - width
            y: 10
            width: 8
            height: 8
            radius: 4
            color: Theme.gold
        }
    }

    KxToolTip {
        objectName: "kx-icon-tooltip"
        // No tooltip without a label, and none on TV devices (nothing hovers there).
        readonly property bool wanted: root.label !== "" && root.FormFactor.deviceKind !== FormFactor.Tv
        visible: wanted && root.hovered && !root.tipPutAway
        delay: 0
        text: root.label
    }
}
