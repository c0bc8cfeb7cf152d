import QtQuick
import Korvanta

// The bordered box at the end of the centre that opens the preferences dialog.
Item {
    id: root
    objectName: "notifications-prefs-link"
    signal open()

    readonly property string text: "Chọn nhận thông báo: tập mới phim yêu thích, nhắc lịch chiếu, trả lời bình luận, VIP sắp hết hạn"

    implicitHeight: label.implicitHeight + 28
    height: implicitHeight

    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.focusable: true
    Accessible.onPressAction: root.open()
    activeFocusOnTab: true
    Keys.onReturnPressed: root.open()
    Keys.onEnterPressed: root.open()
    Keys.onSpacePressed: root.open()
    KxRevealOnFocus { target: root }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: hover.containsMouse ? Theme.surfaceLow : "transparent"
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.gold : Theme.line
    }
    KxIcon {
        id: icon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        svg: KxIcons.bell
        size: 18
        color: Theme.gold
    }
    KxText {
        id: label
        x: icon.x + icon.width + 10
        width: root.width - x - 14
        anchors.verticalCenter: parent.verticalCenter
        style: KxTextStyles.body
        color: Theme.textLight
        wrapMode: Text.Wrap
        text: root.text
    }
    // An item, not a handler: a dialog above that takes a press keeps it from here.
    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.open()
    }
}
