import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A button of the shared player's bottom bar; the subtitle one draws its own icon.
AbstractButton {
    id: bar
    // Tab reaches it, a click does not take the keyboard focus: the bar then hides after
    // a click as it does once the pointer leaves, and only a keyboard user's focus holds it.
    focusPolicy: Qt.TabFocus
    property string label
    property string svg
    property bool active: false
    property bool subtitleIcon: false
    // A switch (subtitles on or off): read as a check box by `toggleName`, checked while
    // `active`, rather than as a button whose label tells what a press would do. The
    // button itself is checkable: once a reader is listening Qt Quick tells the button's
    // own role and checked state, whatever the view declares.
    property string toggleName: ""
    readonly property bool toggle: toggleName !== ""
    width: 44
    height: 44
    checkable: toggle
    // A click flips it at once; what the player then has is what it shows.
    checked: toggle && active
    onActiveChanged: checked = Qt.binding(() => bar.toggle && bar.active)
    Accessible.role: toggle ? Accessible.CheckBox : Accessible.Button
    Accessible.checkable: toggle
    Accessible.checked: bar.checked
    Accessible.onPressAction: clicked()
    Accessible.onToggleAction: clicked()
    // Enter presses it as a click does (Space is the button's own key).
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: toggle ? toggleName : label
    KxToolTip { text: bar.label; visible: bar.hovered; delay: 600 }
    hoverEnabled: true
    background: Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 40
        radius: 20
        color: bar.pressed ? "#33ffffff" : bar.hovered ? "#1affffff" : "transparent"
    }
    contentItem: Item {
        KxIcon {
            visible: !bar.subtitleIcon
            anchors.centerIn: parent
            size: 20
            svg: bar.svg
            color: bar.active ? Theme.gold : Theme.cream
        }
        // Subtitles: a rounded rectangle with two small arcs.
        Rectangle {
            visible: bar.subtitleIcon
            anchors.centerIn: parent
            width: 20
            height: 15
            radius: 3
            color: "transparent"
            border.width: 2
            border.color: bar.active ? Theme.gold : Theme.cream
            Text {
                anchors.centerIn: parent
                text: "cc"
                font.family: "BeVietnamPro"
                font.pixelSize: 9
                font.weight: Font.Bold
                color: bar.active ? Theme.gold : Theme.cream
            }
        }
    }
}
