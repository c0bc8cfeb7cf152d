import QtQuick
import Korvanta

// One TV sidebar entry: an 86 × 60 box with the icon over the label. It grows a little
// and wears the gold ring while focused; its box is lit while selected or focused.
KxTvFocusable {
    id: root

    property var destination: ({})
    property bool selected: false
    property int index: -1

    objectName: "kx-tv-sidebar-" + index
    implicitWidth: 86
    implicitHeight: 60
    autofocus: false
    ringRadius: 14
    focusScale: 1.06
    ringWidth: 3
    ringGap: 2
    showRing: true
    semanticsLabel: destination.spokenLabel || ""
    Accessible.selected: selected

    Rectangle {
        objectName: "kx-tv-nav-item-box"
        radius: 14
        color: root.selected || root.focused ? Theme.surfaceHigh : "transparent"
        Behavior on color { ColorAnimation { duration: 120 } }

        Column {
            anchors.centerIn: parent
            spacing: 4

            KxIcon {
                objectName: "kx-tv-nav-item-icon"
                anchors.horizontalCenter: parent.horizontalCenter
                svg: root.destination.icon || ""
                size: 22
                color: root.focused ? Theme.cream : root.selected ? Theme.gold : Theme.textMuted
            }
            KxText {
                objectName: "kx-tv-nav-item-label"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.destination.label || ""
                style: KxTextStyles.itemTitle
                color: root.focused && !root.selected ? Theme.cream : root.selected ? Theme.gold : Theme.textMuted
                wrapMode: Text.NoWrap
                Accessible.ignored: true
            }
        }
    }
}
