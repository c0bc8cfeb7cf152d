import QtQuick
import Korvanta

// The phone watch page: the header in place at the top, under it one scrolling column
// with the frame, the source line and reload, previous and next, the servers, the 4K
// banner and the episodes.
Item {
    id: root
    objectName: "freehd-watch-phone"

    required property FreeHdWatchPageState watchState
    // A window has no system bars over it: no insets.
    property real safeTop: 0
    property real safeBottom: 0

    Row {
        id: header
        objectName: "freehd-watch-header"
        x: 4
        y: root.safeTop
        width: parent.width - 8
        height: 52
        spacing: 4
        FreeHdRoundBack {
            anchors.verticalCenter: parent.verticalCenter
            onTap: root.watchState.back()
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 48 - 8
            KxText {
                objectName: "freehd-watch-name"
                width: parent.width
                maximumLineCount: 1
                elide: Text.ElideRight
                text: root.watchState.headerName
                style: FreeHdText.style(16, "#F4F2ED", 0, Font.Bold)
            }
            KxText {
                objectName: "freehd-watch-episode-line"
                visible: text !== ""
                width: parent.width
                maximumLineCount: 1
                elide: Text.ElideRight
                text: root.watchState.headerLine
                style: FreeHdText.style(12, "#A4AEA7")
            }
        }
    }

    Item {
        visible: root.watchState.bodyView !== "watch"
        anchors.fill: parent
        anchors.topMargin: header.y + header.height
        FreeHdHiddenState {
            visible: root.watchState.bodyView === "hidden"
            anchors.centerIn: parent
            width: parent.width - 32
        }
        FreeHdErrorView {
            visible: root.watchState.bodyView === "error"
            anchors.centerIn: parent
            width: parent.width - 32
            texts: root.watchState.errorTexts
            onRetry: root.watchState.retryDetail()
        }
    }

    Flickable {
        id: flick
        objectName: "freehd-watch-scroll"
        visible: root.watchState.bodyView === "watch"
        anchors.fill: parent
        anchors.topMargin: header.y + header.height
        contentWidth: width
        contentHeight: page.height + 24 + root.safeBottom
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: page
            width: flick.width
            spacing: 14

            FreeHdWatchFrame {
                width: parent.width
                watchState: root.watchState
            }
            Item {
                x: 16
                width: parent.width - 32
                height: reload.implicitHeight
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    KxIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        svg: KxIcons.openExternal
                        size: 14
                        color: "#A4AEA7"
                    }
                    KxText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Phát từ nguonc"
                        style: FreeHdText.style(12, "#A4AEA7")
                    }
                }
                FreeHdWatchReload {
                    id: reload
                    anchors.right: parent.right
                    available: root.watchState.canReload
                    onTap: root.watchState.reload()
                }
            }
            Row {
                x: 16
                width: parent.width - 32
                spacing: 10
                FreeHdWatchNavButton {
                    objectName: "freehd-watch-prev"
                    width: (parent.width - 10) / 2
                    label: "‹ Tập trước"
                    available: root.watchState.hasPrev
                    onTap: root.watchState.goPrev()
                }
                FreeHdWatchNavButton {
                    objectName: "freehd-watch-next"
                    width: (parent.width - 10) / 2
                    label: "Tập sau ›"
                    gold: true
                    available: root.watchState.hasNext
                    onTap: root.watchState.goNext()
                }
            }
            FreeHdWatchServers {
                x: 16
                width: parent.width - 32
                visible: root.watchState.serverPills.length > 0
                watchState: root.watchState
            }
            FreeHdWatchBanner {
                x: 16
                width: parent.width - 32
                visible: root.watchState.has4k
                onTap: root.watchState.open4k()
            }
            FreeHdWatchEpisodes {
                x: 16
                width: parent.width - 32
                visible: root.watchState.hasEpisodes
                watchState: root.watchState
            }
        }
    }
}
