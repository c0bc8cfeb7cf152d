import QtQuick
import Korvanta

// The desktop player's bottom column: the up-next card, the skip-intro button while the
// controls show, the buffer wait and the bottom bar. It slides down out of view while the
// controls hide.
Column {
    id: root
    required property WinPlayerScreenState screen
    // The player's height, which the episode panel opens around.
    property real playerHeight: 0
    readonly property bool shown: screen.controlsShown
    // The rows a remote moves over, top to bottom.
    readonly property Item upNextRow: upNextLoader
    readonly property Item skipRow: skipSlot
    readonly property Item bufferSlot: bufferItem
    readonly property Item bottomBar: bar
    Behavior on y { NumberAnimation { id: bottomSlide; duration: 180 } }
    spacing: 0

    Loader {
        id: upNextLoader
        anchors.right: parent.right
        anchors.rightMargin: 24
        active: !!root.screen.upNext && root.screen.upNext.pending
        sourceComponent: Item {
            width: upNextCard.width
            height: upNextCard.height + 16
            VideoOverlayRegion {
                width: upNextCard.width
                height: upNextCard.height
                UpNextCard {
                    id: upNextCard
                    controller: root.screen.upNext
                    onCanceled: root.screen.poke()
                }
            }
        }
    }
    Item {
        id: skipSlot
        width: parent.width
        height: visible ? 56 : 0
        visible: root.screen.showSkipIntro && root.shown
        VideoOverlayRegion {
            anchors.right: parent.right
            anchors.rightMargin: 24
            width: skipColumn.width
            height: 40
            WinPillButton {
                id: skipColumn
                objectName: "skip-intro-bar"
                label: "Bỏ qua giới thiệu"
                onClicked: root.screen.skipIntro()
            }
        }
    }
    Item {
        id: bufferItem
        width: parent.width
        height: visible ? bufferCard.height + 12 : 0
        visible: root.screen.bufferWaiting
        VideoOverlayRegion {
            anchors.right: parent.right
            anchors.rightMargin: 24
            width: bufferCard.width
            height: bufferCard.height
            Rectangle {
                id: bufferCard
                objectName: "buffer-wait"
                width: bufferRow.implicitWidth + 32
                height: 56
                radius: 14
                color: "#E0141C17"
                border.color: Qt.rgba(1, 1, 1, 0.12)
                Row {
                    id: bufferRow
                    anchors.centerIn: parent
                    spacing: 12
                    Text {
                        objectName: "buffer-wait-text"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.screen.bufferWaitText
                        font.family: "BeVietnamPro"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.cream
                        textFormat: Text.PlainText
                    }
                    WinPillButton {
                        objectName: "buffer-wait-now"
                        label: "Xem ngay"
                        primary: true
                        compact: true
                        onClicked: root.screen.endBufferWait()
                    }
                }
            }
        }
    }


    WinPlayerBottomBar {
        id: bar
        screen: root.screen
        width: parent.width
        sliding: bottomSlide.running
        playerHeight: root.playerHeight
    }
}
