import QtQuick
import Korvanta

// One reminder: the bell, its text (a tap opens the title) and "Đóng nhắc".
Rectangle {
    id: root
    objectName: "schedule-reminder-tile"

    property string text: ""
    signal open()
    signal close()

    implicitHeight: Math.max(40, label.implicitHeight + 16)
    height: implicitHeight
    radius: 12
    color: Theme.goldContainer
    border.color: Qt.darker(Theme.gold, 2.2)
    border.width: 1

    KxIcon {
        id: bellIcon
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        size: 18
        width: 18
        height: 18
        svg: KxIcons.bell
        color: Theme.gold
    }
    Text {
        id: label
        objectName: "schedule-reminder-text"
        x: bellIcon.x + bellIcon.width + 10
        width: closeTarget.x - x - 4
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: Theme.goldLight
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold

        Accessible.role: Accessible.Button
        Accessible.name: root.text
        Accessible.onPressAction: root.open()
        // A Tab stop: Return, Enter and Space do what a tap does.
        activeFocusOnTab: true
        Accessible.focusable: true
        Keys.onReturnPressed: root.open()
        Keys.onEnterPressed: root.open()
        Keys.onSpacePressed: root.open()
        KxPlainFocus { target: label; radius: 6 }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.open()
        }
    }
    Item {
        id: closeTarget
        objectName: "schedule-reminder-close"
        x: root.width - width
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40

        Accessible.role: Accessible.Button
        Accessible.name: "Đóng nhắc"
        // Which reminder it closes, when there are several.
        Accessible.description: root.text
        Accessible.onPressAction: root.close()
        // A Tab stop: Return, Enter and Space do what a tap does.
        activeFocusOnTab: true
        Accessible.focusable: true
        Keys.onReturnPressed: root.close()
        Keys.onEnterPressed: root.close()
        Keys.onSpacePressed: root.close()
        KxPlainFocus { target: closeTarget; radius: 10 }

        KxIcon {
            anchors.centerIn: parent
            size: 16
            width: 16
            height: 16
            svg: KxIcons.close
            color: Theme.goldLight
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.close()
        }
    }
}
