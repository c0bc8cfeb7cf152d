import QtQuick
import Korvanta

// A small button of the player's cards: link text, a gold box, or a dark translucent box.
Item {
    id: root
    property string label: ""
    property bool primary: false
    property bool link: false
    signal tapped()

    implicitHeight: 44
    implicitWidth: link ? text.implicitWidth : text.implicitWidth + 24

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: root.tapped()

    // Reached by Tab and by a remote's arrows; Space presses it as it does a button.
    activeFocusOnTab: visible
    Keys.onSpacePressed: root.tapped()

    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: 12
        color: "transparent"
        border.color: Theme.gold
        border.width: 3
        visible: root.activeFocus
    }

    Rectangle {
        visible: !root.link
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 32
        radius: 10
        color: root.primary ? Theme.gold : Qt.rgba(0, 0, 0, 0.6)
        border.width: root.primary ? 0 : 1
        border.color: Qt.rgba(1, 1, 1, 0.18)
    }

    Text {
        id: text
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.label
        font.pixelSize: 13
        font.weight: Font.Bold
        color: root.link || !root.primary ? (root.link ? Theme.gold : Theme.cream) : Theme.background
        Accessible.ignored: true
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
