import QtQuick
import Korvanta

// The window's one snack bar: put it over the whole window, above the pages. Pages show
// their snacks through SnackBarMessenger::of(view) (see snack_bar_messenger.h). The bar
// floats 16 above the bottom (plus the snack's clearance), at most 560 wide; a click on its text dismisses it. Its text
// is larger on TV, read from across the room.
KxSnackBarMessenger {
    id: root
    objectName: "kx-snack-host"
    // A remote reaches the action only when it holds the focus.
    actionFocus: root.FormFactor.layout === FormFactor.Tv
    // The focused control, so the bar keeps clear of it.
    readonly property rect focusedRect: {
        const item = root.showing && !root.actionFocused ? root.Window.activeFocusItem : null
        return item ? item.mapToItem(root, 0, 0, item.width, item.height) : Qt.rect(0, 0, 0, 0)
    }

    onActionFocusedChanged: if (actionFocused) actionButton.forceActiveFocus()

    Rectangle {
        id: bar
        objectName: "kx-snack-bar"
        visible: root.showing
        width: Math.min(root.width - 32, 560)
        height: Math.max(48, row.implicitHeight + 24)
        x: (root.width - width) / 2
        // Above the bottom, and above a page's controls there when the snack keeps them
        // clear; at the top when it would cover the focused control.
        y: Math.max(16, root.barTop(root.height - root.clearance, height, 16, root.focusedRect))
        radius: 12
        color: Theme.line

        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.text

        MouseArea {
            anchors.fill: parent
            onClicked: root.dismiss()
        }

        Row {
            id: row
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            spacing: 12

            Text {
                objectName: "kx-snack-text"
                width: row.width - (actionButton.visible ? actionButton.width + row.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: (root.FormFactor.layout === FormFactor.Tv ? 18 : 14) * KxTextStyles.textScale
                font.weight: Font.DemiBold
            }
            KxTextButton {
                id: actionButton
                objectName: "kx-snack-action"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.actionLabel !== ""
                label: root.actionLabel
                onPressed: root.pressAction()
            }
        }
    }
}
