import QtQuick
import Korvanta

// One tab of the desktop hub: light text on a filled box when selected, grey otherwise.
KxTvFocusable {
    id: root
    objectName: "account-tab"

    property string label: ""
    property bool selected: false

    ringRadius: 10
    semanticsLabel: label
    Accessible.role: Accessible.PageTab
    Accessible.selectable: true
    Accessible.selected: selected

    Rectangle {
        implicitWidth: text.implicitWidth + 28
        implicitHeight: 38
        radius: 10
        color: root.selected ? Theme.surfaceHigh : (root.hovered ? Theme.surface : "transparent")
        KxText {
            id: text
            anchors.centerIn: parent
            text: root.label
            style: KxTextStyles.itemTitle
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: root.selected ? Theme.cream : Theme.textMuted
        }
    }
}
