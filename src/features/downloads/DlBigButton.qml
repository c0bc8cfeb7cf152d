import QtQuick
import Korvanta

// The full-width main button of the downloads screens, 50 high. Its action is the `tap`
// handler (`onTap`); it is enabled when it has one, is enabled as an item and is not
// `busy`. Gold when enabled or busy, dark otherwise; while busy a small spinner replaces
// the bold label, which is dark on gold and muted when disabled.
KxButtonItem {
    id: root
    objectName: "dl-big-button"

    property string label: ""
    property bool busy: false
    signal tap()

    readonly property bool active: root.hasAction && root.enabled && !root.busy
    readonly property bool gold: root.active || root.busy

    actionSignal: "tap"
    loading: root.busy
    onPressed: root.tap()

    implicitWidth: 320
    implicitHeight: 50
    width: parent ? parent.width : implicitWidth

    Rectangle {
        objectName: "dl-big-button-box"
        anchors.fill: parent
        radius: 14
        color: root.gold ? (root.hovered && root.active ? Theme.goldLight : Theme.gold) : Theme.surfaceHigh
        border.width: root.ringShown ? 2 : 0
        border.color: Theme.cream

        KxSpinner {
            objectName: "dl-big-button-spinner"
            anchors.centerIn: parent
            visible: root.busy
            size: 20
            color: Theme.inkOnGold
            semanticsLabel: root.loadingLabel
        }
        DlText {
            objectName: "dl-big-button-label"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            visible: !root.busy
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            size: 15
            weight: Font.Bold
            color: root.gold ? Theme.inkOnGold : Theme.textFaint
            elide: Text.ElideRight
            maximumLineCount: 1
            text: root.label
            Accessible.ignored: true
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.focusable: root.canFocus
    Accessible.onPressAction: root.tryActivate()
}
