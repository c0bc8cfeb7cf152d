import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A round button over the shared player's picture; it can draw the pause bars in place
// of its icon. Its touch area is at least 44 square.
AbstractButton {
    // Tab reaches it, a click does not take the keyboard focus: the bar then hides after
    // a click as it does once the pointer leaves, and only a keyboard user's focus holds it.
    focusPolicy: Qt.TabFocus
    id: round
    // Enter presses it as a click does (Space is the button's own key).
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    property string label
    property string svg
    property real size: 36
    property bool drawPause: false
    readonly property real square: Math.max(44, size)
    width: square
    height: square
    Accessible.role: Accessible.Button
    Accessible.onPressAction: clicked()
    Accessible.name: label
    KxToolTip { text: round.label; visible: round.hovered; delay: 600 }
    hoverEnabled: true
    background: null
    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: round.size
            height: round.size
            radius: round.size / 2
            color: "#99000000"
            // The keyboard's focus is seen: a gold ring.
            border.width: round.visualFocus ? 3 : 0
            border.color: Theme.gold
            KxIcon {
                visible: !round.drawPause
                anchors.centerIn: parent
                size: round.size / 2
                svg: round.svg
                color: Theme.cream
            }
            Row {
                visible: round.drawPause
                anchors.centerIn: parent
                spacing: round.size / 10
                Repeater {
                    model: 2
                    Rectangle { width: round.size / 8; height: round.size * 0.4; radius: width / 2; color: Theme.cream }
                }
            }
        }
    }
}
