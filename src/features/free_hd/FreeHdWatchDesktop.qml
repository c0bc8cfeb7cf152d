import QtQuick
import Korvanta

// The desktop watch page: the header row, then a scrolling area centred and at most 1376
// wide with the frame, the buttons and servers, the source line and the 4K banner, and
// the episode panel beside them from 1024 on (under them when narrower).
Item {
    id: root
    objectName: "freehd-watch-desktop"

    required property FreeHdWatchPageState watchState

    Row {
        id: header
        objectName: "freehd-watch-header"
        x: 24
        y: 12
        width: parent.width - 48
        height: 48
        spacing: 12
        FreeHdTap {
            objectName: "freehd-back"
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            radius: 10
            semanticLabel: "Quay lại"
            onTap: root.watchState.back()
            KxIcon {
                anchors.centerIn: parent
                svg: KxIcons.back
                size: 22
                color: "#F4F2ED"
            }
        }
        KxText {
            objectName: "freehd-watch-title"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 40 - brand.width - 24
            maximumLineCount: 1
            elide: Text.ElideRight
            text: root.watchState.headerTitle
            style: FreeHdText.style(22, "#F4F2ED", 0, Font.ExtraBold)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        KxText {
            id: brand
            anchors.verticalCenter: parent.verticalCenter
            text: "Velmira HD"
            style: FreeHdText.style(12, "#7F8A82", 0, Font.DemiBold)
        }
    }

    Item {
        visible: root.watchState.bodyView !== "watch"
        anchors.fill: parent
        anchors.topMargin: header.y + header.height
        FreeHdHiddenState {
            visible: root.watchState.bodyView === "hidden"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 560)
        }
        FreeHdErrorView {
            visible: root.watchState.bodyView === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 560)
            texts: root.watchState.errorTexts
            onRetry: root.watchState.retryDetail()
        }
    }

    Flickable {
        id: flick
        objectName: "freehd-watch-scroll"
        visible: root.watchState.bodyView === "watch"
        anchors.fill: parent
        anchors.topMargin: header.y + header.height + 12
        contentWidth: width
        contentHeight: area.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            id: area
            objectName: "freehd-watch-area"
            readonly property bool hasPanel: root.watchState.hasEpisodes
            readonly property bool beside: hasPanel && FreeHdMetrics.watchPanelBeside(width)
            width: Math.min(flick.width - 48, 1376)
            x: (flick.width - width) / 2
            height: beside ? Math.max(main.height, panel.height)
                           : main.height + (hasPanel ? 24 + panel.height : 0)

            Column {
                id: main
                objectName: "freehd-watch-main"
                width: area.beside ? area.width - 24 - panel.width : area.width
                spacing: 14

                FreeHdWatchFrame {
                    width: parent.width
                    desktop: true
                    watchState: root.watchState
                }
                Item {
                    width: parent.width
                    height: Math.max(buttons.height, servers.visible ? servers.height : 0)
                    Row {
                        id: buttons
                        spacing: 10
                        FreeHdWatchNavButton {
                            objectName: "freehd-watch-prev"
                            desktop: true
                            label: "‹ Tập trước"
                            available: root.watchState.hasPrev
                            onTap: root.watchState.goPrev()
                        }
                        FreeHdWatchNavButton {
                            objectName: "freehd-watch-next"
                            desktop: true
                            label: "Tập sau ›"
                            gold: true
                            available: root.watchState.hasNext
                            onTap: root.watchState.goNext()
                        }
                        FreeHdWatchReload {
                            desktop: true
                            available: root.watchState.canReload
                            onTap: root.watchState.reload()
                        }
                    }
                    FreeHdWatchServers {
                        id: servers
                        visible: root.watchState.serverPills.length > 0
                        x: buttons.width + 16
                        width: parent.width - x
                        alignEnd: true
                        desktop: true
                        watchState: root.watchState
                    }
                }
                KxText {
                    objectName: "freehd-watch-source-line"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.watchState.sourceLine
                    style: FreeHdText.style(12, "#A4AEA7")
                }
                FreeHdWatchBanner {
                    width: parent.width
                    visible: root.watchState.has4k
                    desktop: true
                    onTap: root.watchState.open4k()
                }
            }

            Rectangle {
                id: panel
                objectName: "freehd-watch-panel"
                visible: area.hasPanel
                x: area.beside ? area.width - width : 0
                y: area.beside ? 0 : main.height + 24
                width: area.beside ? 360 : area.width
                height: episodes.height + 32
                radius: 14
                color: "#111814"
                FreeHdWatchEpisodes {
                    id: episodes
                    x: 16
                    y: 16
                    width: parent.width - 32
                    desktop: true
                    watchState: root.watchState
                }
            }
        }
    }
}
