import QtQuick
import Korvanta

// A row of the external player sheet: an icon, a title and an optional second line.
// With an action (`onTap`, and `actionEnabled`) it is drawn at full strength with a gold
// icon; without, at half opacity with a grey icon, and it does nothing. Announced as a
// button named by the title, then ". " and the second line when there is one.
KxButtonItem {
    id: root

    property string icon: KxIcons.play
    property string title: ""
    property string second: ""
    property bool actionEnabled: true
    signal tap()

    readonly property bool active: root.hasAction && root.enabled

    actionSignal: "tap"
    onPressed: root.tap()
    enabled: actionEnabled

    width: parent ? parent.width : 320
    implicitHeight: Math.max(52, texts.implicitHeight + 20)
    opacity: active ? 1 : 0.5

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: root.hovered && root.active ? Theme.hoverColor : "transparent"
        border.width: root.ringShown ? 2 : 0
        border.color: Theme.cream
    }
    KxIcon {
        id: glyph
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        svg: root.icon
        size: 22
        color: root.active ? Theme.gold : Theme.textFaint
    }
    Column {
        id: texts
        anchors.left: glyph.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        DlText {
            width: parent.width
            text: root.title
            size: 15
            weight: Font.DemiBold
            color: Theme.cream
            wrapMode: Text.WordWrap
            Accessible.ignored: true
        }
        DlText {
            visible: text !== ""
            width: parent.width
            text: root.second
            size: 12
            lineHeightRatio: 1.35
            color: Theme.textMuted
            wrapMode: Text.WordWrap
            Accessible.ignored: true
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: root.second === "" ? root.title : root.title + ". " + root.second
    Accessible.focusable: root.canFocus
    Accessible.onPressAction: root.tryActivate()
}
