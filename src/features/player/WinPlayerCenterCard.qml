import QtQuick
import Korvanta

// The middle of the desktop player: the spinner with its line, or the card of an error
// or a stop with its buttons.
VideoOverlayRegion {
    id: root
    required property WinPlayerScreenState screen
    hidesVideo: true
    anchors.centerIn: parent
    width: centerContent.width
    height: centerContent.height
    visible: root.screen.overlayKind !== "none"
    Item {
        id: centerContent
        width: root.screen.overlayButtons.length > 0 ? 420 : status.width
        height: root.screen.overlayButtons.length > 0 ? card.height : status.height
        WinCenterStatus {
            id: status
            objectName: "center-status"
            visible: root.screen.overlayButtons.length === 0 && root.screen.overlayText !== ""
            text: root.screen.overlayButtons.length === 0 ? root.screen.overlayText : ""
        }
        Rectangle {
            id: card
            objectName: "center-card"
            visible: root.screen.overlayButtons.length > 0
            width: 420
            height: cardColumn.implicitHeight + 48
            radius: 16
            color: "#E0141C17"
            border.color: Qt.rgba(1, 1, 1, 0.12)
            Column {
                id: cardColumn
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 16
                Text {
                    objectName: "center-card-message"
                    width: parent.width
                    text: root.screen.overlayText
                    font.family: "BeVietnamPro"
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: Theme.cream
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    // An error or a stop is told as soon as it shows.
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
                Flow {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 10
                    Repeater {
                        model: root.screen.overlayButtons
                        WinPillButton {
                            objectName: "center-card-" + modelData.key
                            label: modelData.label
                            primary: modelData.primary
                            onClicked: root.screen.pressOverlayButton(modelData.key)
                        }
                    }
                }
            }
        }
    }
}
