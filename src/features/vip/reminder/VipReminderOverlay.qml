import QtQuick
import Korvanta

// The reminder over the whole window: a scrim that closes it when tapped, and the card
// (wide layouts, 520 wide and centred) or the bottom sheet (phone) with the title, the
// message, the buttons and the next reminder's hint. The primary button takes the focus,
// which goes back where it was once the overlay closes. Modal: Tab and Shift+Tab stay
// on the card, and Escape (or Back) closes it as "Để sau" does.
KxFocusKeeper {
    id: root
    objectName: "vip-reminder-overlay"

    required property VipReminderHostState reminder
    property bool wide: true
    property Item returnFocusTo: null

    focus: true
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) {
            root.reminder.close()
            event.accepted = true
        }
    }
    Component.onCompleted: {
        root.returnFocusTo = root.Window.activeFocusItem
        primary.forceActiveFocus()
    }
    Component.onDestruction: {
        if (root.returnFocusTo)
            root.returnFocusTo.forceActiveFocus()
    }

    Rectangle {
        objectName: "vip-reminder-scrim"
        anchors.fill: parent
        color: Theme.barrier
        MouseArea {
            anchors.fill: parent
            onClicked: root.reminder.close()
        }
    }

    // A soft shadow under the card, a little below it.
    Repeater {
        model: root.wide ? 3 : 0
        Rectangle {
            required property int index
            readonly property real spread: 2 * (index + 1)
            x: panel.x - spread
            y: panel.y - spread + 6
            width: panel.width + 2 * spread
            height: panel.height + 2 * spread
            radius: panel.radius + spread
            color: Theme.background
            opacity: 0.5 - 0.14 * index
        }
    }

    Rectangle {
        id: panel
        objectName: root.wide ? "vip-reminder-card" : "vip-reminder-sheet"
        width: root.wide ? Math.min(520, root.width - 32) : root.width
        height: column.implicitHeight + column.y + (root.wide ? 24 : 22)
        x: (root.width - width) / 2
        y: root.wide ? (root.height - height) / 2 : root.height - height
        radius: 20
        color: Theme.surface
        border.color: Theme.line
        border.width: 1
        // The sheet's lower corners sit below the window's edge: only its top is rounded.
        Rectangle {
            visible: !root.wide
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
        // Taps on the panel stay on it.
        MouseArea {
            anchors.fill: parent
        }

        Rectangle {
            objectName: "vip-reminder-handle"
            visible: !root.wide
            y: 10
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 4
            radius: 2
            color: Theme.lineStrong
        }

        Column {
            id: column
            x: root.wide ? 28 : 20
            y: root.wide ? 28 : 30
            width: parent.width - 2 * x
            spacing: 16

            Row {
                width: parent.width
                spacing: 14
                Rectangle {
                    width: 48
                    height: 48
                    radius: 14
                    color: Theme.goldContainer
                    KxIcon {
                        anchors.centerIn: parent
                        svg: KxIcons.crown
                        size: 26
                        color: Theme.gold
                    }
                }
                Column {
                    width: parent.width - 62
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    KxText {
                        objectName: "vip-reminder-title"
                        width: parent.width
                        style: KxTextStyles.sized(KxTextStyles.pageHeading, root.wide ? 22 : 19)
                        font.weight: Font.ExtraBold
                        color: root.reminder.expired ? Theme.onErrorContainer : Theme.cream
                        wrapMode: Text.WordWrap
                        text: root.reminder.title
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    KxText {
                        objectName: "vip-reminder-expiry"
                        visible: text !== ""
                        width: parent.width
                        style: KxTextStyles.sized(KxTextStyles.body, 13)
                        color: Theme.textMuted
                        wrapMode: Text.WordWrap
                        text: root.reminder.expiryLine
                    }
                }
            }

            KxText {
                objectName: "vip-reminder-message"
                width: parent.width
                style: KxTextStyles.sized(KxTextStyles.body, 15)
                color: Theme.textLight
                wrapMode: Text.WordWrap
                text: root.reminder.message
            }

            Column {
                width: parent.width
                spacing: 10
                KxPrimaryButton {
                    id: primary
                    objectName: "vip-reminder-primary"
                    width: parent.width
                    expand: true
                    size: KxButtonSize.Large
                    label: root.reminder.primaryText
                    onPressed: root.reminder.paymentsOpen ? root.reminder.renew() : root.reminder.close()
                }
                KxOutlineButton {
                    objectName: "vip-reminder-later"
                    visible: root.reminder.paymentsOpen
                    width: parent.width
                    expand: true
                    size: KxButtonSize.Medium
                    label: "Để sau"
                    onPressed: root.reminder.close()
                }
            }

            KxText {
                objectName: "vip-reminder-hint"
                visible: text !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                style: KxTextStyles.sized(KxTextStyles.body, 12)
                color: Theme.textFaint
                wrapMode: Text.WordWrap
                text: root.reminder.hint
            }
        }

        Accessible.role: Accessible.Dialog
        Accessible.name: root.reminder.title
    }
}
