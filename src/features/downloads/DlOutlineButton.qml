import QtQuick
import Korvanta

// The full-width outlined button of the downloads screens, 46 high, its label centred
// on at most two lines. Its action is the `tap` handler (`onTap`): bright with one,
// muted without (or when disabled as an item).
KxButtonItem {
    id: root
    objectName: "dl-outline-button"

    property string label: ""
    signal tap()

    readonly property bool active: root.hasAction && root.enabled

    actionSignal: "tap"
    onPressed: root.tap()

    implicitWidth: 320
    implicitHeight: 46
    width: parent ? parent.width : implicitWidth

    Rectangle {
        objectName: "dl-outline-button-box"
        anchors.fill: parent
        radius: 14
        color: root.hovered && root.active ? Theme.hoverColor : "transparent"
        border.width: root.ringShown ? 2 : 1
        border.color: root.ringShown ? Theme.cream : (root.active ? Theme.textMuted : Theme.line)

        DlText {
            objectName: "dl-outline-button-label"
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            size: 13
            weight: Font.DemiBold
            lineHeightRatio: 1.25
            color: root.active ? Theme.cream : Theme.textFaint
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: root.label
            Accessible.ignored: true
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.focusable: root.canFocus
    Accessible.onPressAction: root.tryActivate()
}
