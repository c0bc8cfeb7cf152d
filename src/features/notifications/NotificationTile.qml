import QtQuick
import Korvanta

// One notification in the phone and desktop list: one button announced as one label,
// with the kind's icon badge, the title (bold while unread), the relative time and,
// while unread, the gold dot. Reads its row of the centre's list model.
Item {
    id: root
    objectName: "notification-tile-" + notificationId

    required property string notificationId
    required property string title
    required property string timeText
    required property bool unread
    required property bool vip
    required property string iconSvg
    required property string spokenLabel
    property bool desktop: false
    signal open()

    readonly property real padding: desktop ? 14 : 12
    implicitHeight: Math.max(badge.height, texts.implicitHeight) + 2 * padding
    height: implicitHeight

    Accessible.role: Accessible.Button
    Accessible.name: root.spokenLabel
    Accessible.focusable: true
    Accessible.onPressAction: root.open()
    activeFocusOnTab: true
    Keys.onReturnPressed: root.open()
    Keys.onEnterPressed: root.open()
    Keys.onSpacePressed: root.open()
    KxRevealOnFocus { target: root }

    Rectangle {
        anchors.fill: parent
        radius: root.desktop ? 12 : 14
        color: root.unread ? "#141C17" : (hover.containsMouse ? Theme.surfaceLow : "transparent")
        border.width: root.activeFocus ? 2 : 0
        border.color: Theme.gold
    }

    Rectangle {
        id: badge
        objectName: "notification-tile-badge"
        x: root.padding
        y: root.padding
        width: 40
        height: 40
        radius: 10
        color: root.vip ? "#2A2611" : "#1E2A22"
        KxIcon {
            anchors.centerIn: parent
            svg: root.iconSvg
            size: 20
            color: root.vip ? "#E9C04F" : "#C8D0CA"
        }
    }

    Column {
        id: texts
        x: badge.x + badge.width + 12
        y: root.padding
        width: (dot.visible ? dot.x - 12 : root.width - root.padding) - x
        spacing: 4
        KxText {
            objectName: "notification-tile-title"
            width: parent.width
            style: KxTextStyles.itemTitle
            font.weight: root.unread ? 700 : 500
            color: Theme.cream
            text: root.title
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        KxText {
            objectName: "notification-tile-time"
            visible: text !== ""
            width: parent.width
            style: KxTextStyles.itemMeta
            color: Theme.textMuted
            text: root.timeText
        }
    }

    Rectangle {
        id: dot
        objectName: "notification-tile-dot"
        visible: root.unread
        width: 8
        height: 8
        radius: 4
        x: root.width - root.padding - width
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.gold
        // The tile's own name starts with "Chưa đọc": the dot is only drawn.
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
