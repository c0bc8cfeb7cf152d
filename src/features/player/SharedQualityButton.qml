import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The inline player's quality button and the menu it opens above itself.
AbstractButton {
    id: variantButton
    // Tab reaches it, a click does not take the keyboard focus (see SharedBarButton).
    focusPolicy: Qt.TabFocus
    required property SharedPlayerFrameState frameState
    objectName: "shared-inline-variant"
    visible: variantButton.frameState.showQuality
    width: variantPill.width + 8
    height: 44
    Accessible.role: Accessible.Button
    Accessible.onPressAction: clicked()
    Accessible.name: "Chất lượng"
    // The quality the pill shows ("Tự động", "1080p").
    Accessible.description: variantButton.frameState.qualityLabel
    // The open menu stands where the tooltip would.
    KxToolTip { text: "Chất lượng"; visible: variantButton.hovered && !variantMenu.visible; delay: 600 }
    hoverEnabled: true
    background: null
    contentItem: Item {
        Rectangle {
            id: variantPill
            anchors.centerIn: parent
            height: 28
            width: variantText.implicitWidth + 20
            radius: 14
            color: "#99000000"
            border.width: 1
            border.color: "#55ffffff"
            Text {
                id: variantText
                anchors.centerIn: parent
                text: variantButton.frameState.qualityLabel
                textFormat: Text.PlainText
                font.family: "BeVietnamPro"
                font.pixelSize: 12
                font.weight: Font.Bold
                color: Theme.cream
            }
        }
    }
    // A button of the kind takes Space alone: Return opens the menu as a click does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onClicked: {
        variantButton.frameState.variantMenuOpened()
        variantMenu.picked = ""
        variantMenu.open()
    }
    Menu {
        id: variantMenu
        objectName: "shared-inline-variant-menu"
        // Opened from the keyboard, the focus goes to the chosen entry, not the bare menu.
        onOpened: currentIndex = Math.max(0, variantButton.frameState.variantEntries.findIndex(entry => entry.selected))
        property string picked: ""
        // Above the button, growing to the left from its
        // right edge; kept 8 inside the window.
        x: variantButton.width - width
        y: -height
        margins: 8
        // As wide as the longest label needs, up to the window.
        contentWidth: {
            let widest = 0
            for (let i = 0; i < count; ++i) {
                const entry = itemAt(i)
                if (entry)
                    widest = Math.max(widest, entry.implicitWidth)
            }
            const room = Window.window ? Window.window.width - 16 - leftPadding - rightPadding : widest
            return Math.min(widest, room)
        }
        onClosed: variantButton.frameState.variantMenuClosed(picked)
        background: Rectangle {
            implicitWidth: 220
            radius: 10
            color: Theme.surface
            border.width: 1
            border.color: "#33ffffff"
        }
        Repeater {
            model: variantButton.frameState.variantEntries
            MenuItem {
                required property var modelData
                objectName: "shared-inline-variant-" + modelData.id
                height: 36
                Accessible.name: modelData.label
                // The quality playing now is told checked, as its tick shows.
                Accessible.checkable: true
                Accessible.checked: modelData.selected === true
                onTriggered: variantMenu.picked = modelData.id
                background: null
                contentItem: Row {
                    Text {
                        textFormat: Text.PlainText
                        width: 20
                        text: modelData.selected ? "✓" : ""
                        color: Theme.gold
                        font.family: "BeVietnamPro"
                        font.pixelSize: 13
                    }
                    Text {
                        text: modelData.label
                        textFormat: Text.PlainText
                        color: modelData.selected ? Theme.gold : Theme.cream
                        font.family: "BeVietnamPro"
                        font.pixelSize: 13
                        font.weight: modelData.selected ? Font.Bold : Font.Medium
                    }
                }
            }
        }
    }
}
