import QtQuick
import Korvanta

// The TV watch page's player frame: the dimmed poster, a badge with a spinner or a play
// triangle, and what the frame says. OK does what the state decides; inside the frame
// Left, Right and Up go to the previous episode, the next one and the next server.
KxTvFocusable {
    id: root
    objectName: "tv-freehd-frame"

    required property TvFreeHdWatchState watchState

    enabled: watchState.frameFocusable
    ringRadius: 16
    focusScale: 1
    semanticsLabel: "Khung phát"
    onActivate: watchState.activateFrame()
    Keys.onPressed: event => {
        event.accepted = root.watchState.frameKey(event.key, event.isAutoRepeat)
    }

    Rectangle {
        implicitWidth: root.width
        implicitHeight: root.height
        radius: 16
        color: "#050806"
        clip: true

        KxNetworkImage {
            anchors.fill: parent
            visible: root.watchState.poster !== ""
            opacity: 0.35
            url: root.watchState.poster
            radius: 16
            drawnWidth: 760
        }
        // The engine's picture, once it plays here.
        Item {
            objectName: "tv-freehd-video"
            anchors.fill: parent
        }
        Column {
            visible: !(root.watchState.showsVideo && root.watchState.playing)
            anchors.centerIn: parent
            width: parent.width - 80
            spacing: 18
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 76
                height: 76
                radius: 38
                color: "#CC0A0F0C"
                border.color: "#E9C04F"
                border.width: 2
                KxSpinner {
                    anchors.centerIn: parent
                    visible: root.watchState.frameLoading
                    size: 30
                    color: "#E9C04F"
                }
                TvFhIcon {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 3
                    visible: !root.watchState.frameLoading
                    path: "M7 4l13 8-13 8z"
                    size: 30
                    iconColor: "#E9C04F"
                    filled: true
                }
            }
            KxText {
                objectName: "tv-freehd-frame-text"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.watchState.frameText
                font.letterSpacing: root.watchState.frameFixed ? 2 : 0
                style: root.watchState.frameFixed ? FreeHdText.tv(Font.Bold, "#C8D0CA", 14)
                                                  : FreeHdText.tv(Font.DemiBold, "#F4F2ED", 20, 1.35)
            }
        }
    }
}
