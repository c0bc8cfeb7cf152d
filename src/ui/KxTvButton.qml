import QtQuick
import Korvanta

// The TV layout's pill button, 56 high: an icon and/or a label on a dark fill that
// inverts to a light fill with dark content while focused. Without a label it is a 56
// square with a 24 icon. `onPressed` is the action; without one it is disabled.
KxTvFocusable {
    id: root

    signal pressed()

    property string label: ""
    property string icon: ""
    property real horizontalPadding: 26

    readonly property bool iconOnly: label === ""
    readonly property color foreground: focused ? Theme.background : Theme.cream

    actionSignal: "pressed"
    onActivate: pressed()
    enabled: hasAction
    ringRadius: 14
    focusScale: 1
    ringWidth: 4
    ringGap: 3
    showRing: true

    Rectangle {
        id: pill
        objectName: "kx-tv-button-box"
        implicitWidth: root.iconOnly ? 56 : row.implicitWidth + 2 * root.horizontalPadding
        implicitHeight: 56
        radius: 14
        color: root.focused ? Theme.cream : Theme.surfaceHigh
        Behavior on color { ColorAnimation { duration: 120 } }

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 10

            KxIcon {
                objectName: "kx-tv-button-icon"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.icon !== ""
                svg: root.icon
                size: root.iconOnly ? 24 : 18
                color: root.foreground
            }
            Text {
                objectName: "kx-tv-button-label"
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.iconOnly
                text: root.label
                color: root.foreground
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: root.focused ? 700 : 600
                textFormat: Text.PlainText
                Accessible.ignored: true
            }
        }
    }

    Accessible.name: root.semanticsLabel !== "" ? root.semanticsLabel : root.label
}
