import QtQuick
import Korvanta

// A card row that opens another page: the label, the grey hint and "›". One button for
// assistive technology; a tap anywhere on the card runs it.
KxTvFocusable {
    id: root

    property string label: ""
    property string hint: "Bảo mật"

    signal open()

    actionSignal: "open"
    onActivate: open()
    showRing: focusHighlighted
    semanticsLabel: root.label
    ringRadius: 14
    ringWidth: 3
    ringGap: 2
    implicitHeight: Math.max(52, labelText.implicitHeight + 24)

    Rectangle {
        implicitWidth: root.width
        implicitHeight: root.implicitHeight
        radius: 14
        clip: true
        color: root.hovered ? Theme.surfaceHigh : Theme.surface

        KxText {
            id: labelText
            x: 14
            width: hintText.x - 8 - x
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            style: KxTextStyles.body
            font.pixelSize: 14
            color: Theme.cream
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        KxText {
            id: hintText
            anchors.right: chevron.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.hint
            style: KxTextStyles.itemMeta
            font.pixelSize: 12
            color: Theme.textMuted
            Accessible.ignored: true
        }
        KxText {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: "›"
            style: KxTextStyles.body
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.textMuted
            Accessible.ignored: true
        }
    }
}
