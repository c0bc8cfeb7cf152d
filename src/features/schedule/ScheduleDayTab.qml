import QtQuick
import Korvanta

// One day of the day strip: the short day name and "Hôm nay" or the date.
Rectangle {
    id: root

    property var day: ({})
    property bool selected: false
    signal picked()

    height: 58
    radius: 12
    color: selected ? Theme.gold : Theme.surface

    Accessible.role: Accessible.Button
    Accessible.name: day.tabLabel || ""
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: root.picked()
    // A Tab stop: Return, Enter and Space do what a tap does.
    activeFocusOnTab: true
    Accessible.focusable: true
    Keys.onReturnPressed: root.picked()
    Keys.onEnterPressed: root.picked()
    Keys.onSpacePressed: root.picked()
    KxPlainFocus { target: root; radius: 12 }

    Column {
        anchors.centerIn: parent
        width: parent.width - 4
        spacing: 2
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.day.shortName || ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            color: root.selected ? Theme.inkOnGold : Theme.textLight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.weight: Font.Bold
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.day.tabSecond || ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 7
            opacity: 0.8
            color: root.selected ? Theme.inkOnGold : Theme.textLight
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.picked()
    }
}
