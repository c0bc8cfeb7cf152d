import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// A round icon button of the desktop player; it can draw the pause bars or three dots
// in place of its icon.
AbstractButton {
    id: tap
    property string label
    property int size: 36
    property string svg
    property int iconSize: 20
    property color fill: "transparent"
    property color iconColor: Theme.cream
    property bool drawPause: false
    property bool drawDots: false
    width: size
    height: size
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.onPressAction: clicked()
    Accessible.name: label
    KxToolTip { text: label; visible: parent.hovered; delay: 600 }
    WinFocusMark {}
    contentItem: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: tap.fill
        }
        KxIcon {
            visible: !tap.drawPause && !tap.drawDots
            anchors.centerIn: parent
            size: tap.iconSize
            svg: tap.svg
            color: tap.iconColor
        }
        Row {
            visible: tap.drawPause
            anchors.centerIn: parent
            spacing: tap.iconSize / 5
            Repeater {
                model: 2
                Rectangle { width: tap.iconSize / 4; height: tap.iconSize * 0.8; radius: 1; color: tap.iconColor }
            }
        }
        Row {
            visible: tap.drawDots
            anchors.centerIn: parent
            spacing: tap.iconSize / 6
            Repeater {
                model: 3
                Rectangle { width: tap.iconSize / 5; height: width; radius: width / 2; color: tap.iconColor }
            }
        }
    }
    background: null
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
