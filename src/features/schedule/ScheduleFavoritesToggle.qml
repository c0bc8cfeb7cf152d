import QtQuick
import Korvanta

// "Chỉ phim yêu thích": a check box and its text; a tap anywhere on the row flips it.
Rectangle {
    id: root
    objectName: "schedule-favorites-toggle"

    property bool checked: false
    signal toggled(bool value)

    width: row.implicitWidth + 8
    height: row.implicitHeight + 16
    radius: 8
    color: area.pressed ? Theme.surfaceHigh : "transparent"

    Accessible.role: Accessible.CheckBox
    Accessible.name: "Chỉ phim yêu thích"
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.onPressAction: root.toggled(!root.checked)
    Accessible.onToggleAction: root.toggled(!root.checked)
    // A Tab stop: Return, Enter and Space do what a tap does.
    activeFocusOnTab: true
    Accessible.focusable: true
    Keys.onReturnPressed: root.toggled(!root.checked)
    Keys.onEnterPressed: root.toggled(!root.checked)
    Keys.onSpacePressed: root.toggled(!root.checked)
    KxPlainFocus { target: root; radius: 8 }

    Row {
        id: row
        x: 4
        y: 8
        spacing: 8
        Rectangle {
            objectName: "schedule-favorites-box"
            width: 18
            height: 18
            radius: 4
            anchors.verticalCenter: parent.verticalCenter
            color: root.checked ? Theme.gold : "transparent"
            border.color: root.checked ? Theme.gold : Theme.lineStrong
            border.width: 2
            KxIcon {
                anchors.centerIn: parent
                visible: root.checked
                size: 14
                width: 14
                height: 14
                svg: KxIcons.check
                color: Theme.inkOnGold
            }
        }
        Text {
            objectName: "schedule-favorites-text"
            anchors.verticalCenter: parent.verticalCenter
            text: "Chỉ phim yêu thích"
            color: Theme.textLight
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.toggled(!root.checked)
    }
}
