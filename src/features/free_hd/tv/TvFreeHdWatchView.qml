import QtQuick
import Korvanta

// The watch page of a free episode on TV: the title and server, the player frame, the
// previous, next, server and reload chips, a hint, the 4K link, and the episode list at
// the right. The stream opens in the native player by itself once the page is drawn.
Rectangle {
    id: root
    objectName: "tv-freehd-watch-view"
    color: "#0A0F0C"

    property string slug: ""
    property var tap: undefined
    readonly property TvFreeHdWatchState watchState: watch

    TvFreeHdWatchState {
        id: watch
        view: root
    }
    Component.onCompleted: {
        watch.slug = root.slug
        watch.tap = root.tap
        watch.open()
    }

    TvFhWatchSkeleton {
        anchors.fill: parent
        visible: watch.pageView === "skeleton"
    }
    TvErrorPanel {
        objectName: "tv-freehd-watch-error"
        anchors.fill: parent
        visible: watch.pageView === "error" || watch.pageView === "noKey"
        texts: watch.pageView === "error" ? watch.errorTexts : ({})
        onRetry: watch.retry()
    }

    Item {
        id: page
        objectName: "tv-freehd-watch-page"
        visible: watch.pageView === "page"
        anchors.fill: parent
        anchors.margins: 36

        Item {
            id: column
            width: parent.width - aside.width - 32
            height: parent.height

            Column {
                id: titleRow
                width: parent.width
                spacing: 4
                KxText {
                    objectName: "tv-freehd-watch-title"
                    width: parent.width
                    text: watch.titleText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: FreeHdText.tv(Font.ExtraBold, "#F4F2ED", 28)
                }
                KxText {
                    objectName: "tv-freehd-watch-source"
                    width: parent.width
                    visible: text !== ""
                    text: watch.sourceLine
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: FreeHdText.tv(Font.Normal, "#A4AEA7", 15)
                }
            }

            TvFhPlayerFrame {
                id: frame
                y: titleRow.height + 14
                watchState: watch
                readonly property real room: column.height - y - chips.height - hint.height - card.height - 3 * 12
                width: Math.min(760, column.width, room * 16 / 9)
                height: width * 9 / 16
            }

            KxFocusGroup {
                id: chips
                objectName: "tv-freehd-watch-chips"
                y: frame.y + frame.height + 14
                width: parent.width
                height: chipFlow.height
                Flow {
                    id: chipFlow
                    width: parent.width
                    spacing: 10
                    TvFhChip {
                        objectName: "tv-freehd-prev"
                        label: watch.prevLabel
                        enabled: watch.prevEnabled
                        autofocus: watch.prevEnabled
                        onTap: watch.previous()
                    }
                    TvFhChip {
                        objectName: "tv-freehd-next"
                        label: "Tập sau ▶"
                        enabled: watch.nextEnabled
                        autofocus: watch.nextAutofocus
                        onTap: watch.next()
                    }
                    TvFhChip {
                        objectName: "tv-freehd-server"
                        label: watch.serverLabel
                        enabled: watch.serverEnabled
                        onTap: watch.nextServer()
                    }
                    TvFhChip {
                        objectName: "tv-freehd-reload"
                        label: "Tải lại player"
                        iconPath: "M20 12a8 8 0 11-2.34-5.66M20 4v4h-4"
                        enabled: watch.reloadEnabled
                        onTap: watch.reload()
                    }
                }
            }

            KxText {
                id: hint
                objectName: "tv-freehd-hint"
                y: chips.y + chips.height + 12
                width: parent.width
                text: watch.hint
                wrapMode: Text.WordWrap
                style: FreeHdText.tv(Font.Normal, "#A4AEA7", 15)
            }

            TvFhApp4kCard {
                id: card
                objectName: "tv-freehd-watch-4k"
                visible: watch.has4k
                enabled: visible
                compact: true
                anchors.bottom: parent.bottom
                width: Math.min(parent.width, 620)
                onTap: watch.open4k()
            }
        }

        TvFhEpisodeAside {
            id: aside
            anchors.right: parent.right
            width: 300
            height: parent.height
            watchState: watch
        }
    }
}
