import QtQuick
import Korvanta

// A chip of the TV free HD views: `selectedFill` and `selectedColor` while selected,
// else a dark fill and `textColor`; an optional icon before the label. A disabled chip
// greys its text and takes no press.
KxTvFocusable {
    id: root

    signal tap()

    property string label: ""
    property bool selected: false
    property real chipHeight: 44
    property real sideInset: 16
    property real chipRadius: 12
    property real fontSize: 16
    property color selectedFill: "#2A2611"
    property color selectedColor: "#F6DA86"
    property color textColor: "#C8D0CA"
    property string iconPath: ""

    actionSignal: "tap"
    onActivate: tap()
    ringRadius: chipRadius
    ringWidth: 4
    ringGap: 3
    focusScale: 1.03
    semanticsLabel: label

    Rectangle {
        implicitWidth: face.implicitWidth + 2 * root.sideInset
        implicitHeight: root.chipHeight
        radius: root.chipRadius
        color: root.selected ? root.selectedFill : "#1E2A22"
        Row {
            id: face
            anchors.centerIn: parent
            spacing: 8
            TvFhIcon {
                visible: root.iconPath !== ""
                anchors.verticalCenter: parent.verticalCenter
                path: root.iconPath
                size: root.fontSize + 2
                iconColor: chipText.color
            }
            KxText {
                id: chipText
                objectName: "tv-freehd-chip-text"
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                maximumLineCount: 1
                style: FreeHdText.tv(Font.DemiBold, !root.enabled ? "#5C6660"
                                                    : root.selected ? root.selectedColor : root.textColor, root.fontSize)
            }
        }
    }
}
