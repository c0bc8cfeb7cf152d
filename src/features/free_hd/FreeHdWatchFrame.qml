import QtQuick
import Korvanta

// The 16:9 player frame of the watch page: the spinner, a message with its action, the
// embed web view, or one tap target that plays or opens the source.
Rectangle {
    id: root
    objectName: "freehd-watch-frame"

    required property FreeHdWatchPageState watchState
    property bool desktop: false
    readonly property string kind: watchState.frameKind

    height: width * 9 / 16
    radius: desktop ? 14 : 0
    clip: true
    color: "#1A1626"

    KxSpinner {
        objectName: "freehd-watch-spinner"
        visible: root.kind === "spinner"
        anchors.centerIn: parent
        size: 32
        color: "#E9C04F"
        semanticsLabel: "Đang tải"
    }

    Column {
        objectName: "freehd-watch-message"
        visible: root.kind === "message"
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 14
        KxText {
            objectName: "freehd-watch-message-text"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.watchState.frameText
            style: FreeHdText.style(root.desktop ? 16 : 14, "#C8D0CA", 1.4)
        }
        FreeHdTap {
            objectName: "freehd-watch-message-action"
            visible: root.watchState.frameAction !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            width: actionText.implicitWidth + 28
            height: 34
            radius: 10
            semanticLabel: root.watchState.frameAction
            onTap: root.watchState.retryFrame()
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.width: 1
                border.color: "#5A5470"
                KxText {
                    id: actionText
                    anchors.centerIn: parent
                    text: root.watchState.frameAction
                    style: FreeHdText.style(13, "#F4F2ED", 0, Font.DemiBold)
                }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.kind === "webView"
        sourceComponent: FreeHdEmbedFrame {
            objectName: "freehd-watch-embed"
            url: root.watchState.frameUrl
            reload: root.watchState.reloadCount
            onMainFrameError: root.watchState.embedFailed()
        }
    }

    FreeHdTap {
        objectName: "freehd-watch-tile"
        visible: root.kind === "launchTile"
        anchors.fill: parent
        radius: root.radius
        semanticLabel: root.watchState.frameLabel
        onTap: root.watchState.tapTile()
        Column {
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: root.desktop ? 16 : 12
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.desktop ? 84 : 64
                height: width
                radius: width / 2
                color: "#26FFFFFF"
                KxIcon {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: 3
                    svg: KxIcons.play
                    size: root.desktop ? 40 : 30
                    color: "#F4F2ED"
                }
            }
            KxText {
                objectName: "freehd-watch-tile-title"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: root.watchState.frameTitle
                font.letterSpacing: root.desktop ? 2 : 1.5
                style: FreeHdText.style(root.desktop ? 13 : 11, "#B3F4F2ED", 0, Font.Bold)
            }
        }
    }
}
