import QtQuick
import Korvanta

// One row of the desktop episode table: a session heading strip, or an episode with its
// title (FPS badge, "Đang phát", progress bar), duration, sizes, watched state and, with
// downloads on, its external-player and download buttons. The row plays the episode.
// Its content is built once the row comes near view, or is `needed`; the row's height is
// known before (see desktop_episode_row_height.h), so building it moves nothing.
Item {
    id: root

    required property var entry
    property var actions: null
    property string movieId: ""
    property bool canWatch: false
    property bool downloads: false
    // Column widths, in order.
    property var columns: []
    // Builds the content now, wherever the row stands.
    property bool needed: false
    // Whether keyboard focus rests on a control of this row.
    readonly property alias focusInside: within.focusInside
    readonly property alias built: gate.reached

    readonly property string episodeId: entry.episodeId || ""
    readonly property bool playing: entry.playing === true

    objectName: "episode-table-row-" + (entry.isHeader ? entry.header : episodeId)

    implicitHeight: DesktopEpisodeRowHeight.of({
        header: root.entry.isHeader === true,
        playing: root.playing,
        progressBar: root.entry.showProgressBar === true,
        sourceLines: (root.entry.sources || []).length,
        fpsBadge: (root.entry.fps || "") !== "",
        downloadColumn: root.downloads
    })

    KxNearViewGate {
        id: gate
        anchors.fill: parent
        needed: root.needed
    }

    KxFocusWithin {
        id: within
        anchors.fill: parent
        // A Repeater rather than a Loader: a Loader is a focus scope and would keep the
        // arrow keys inside the row.
        Repeater {
            model: gate.reached ? 1 : 0
            delegate: root.entry.isHeader === true ? heading : episode
        }
    }

    Component {
        id: heading
        Rectangle {
            width: within.width
            height: within.height
            color: "transparent"
            Rectangle { width: parent.width; height: 1; color: Theme.line }
            EpisodeSessionTitle {
                objectName: root.entry.isHeader ? "episode-session-" + root.entry.header : ""
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                label: root.entry.header || ""
                fontSize: 16
            }
        }
    }

    Component {
        id: episode
        DetailTappable {
            id: row
            objectName: "episode-row-" + root.episodeId
            // The full-screen player, left on another episode, gives the focus to its row.
            readonly property string playsEpisode: root.episodeId
            width: within.width
            height: within.height
            // One control for a screen reader: the title and the table's columns.
            semanticLabel: root.entry.spoken || ""
            onActivated: root.actions.watchEpisode(root.episodeId)

            Rectangle {
                color: root.playing ? Theme.goldContainer : row.hot ? Theme.greenContainer : "transparent"
                Rectangle { width: parent.width; height: 1; color: root.playing ? Theme.gold : Theme.line }
                Rectangle { width: 3; height: parent.height; color: root.playing ? Theme.gold : "transparent" }

                Row {
                    id: cells
                    objectName: "episode-cells-" + root.episodeId
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter

                    Column {
                        width: root.columns[0] || 0
                        spacing: 4
                        Row {
                            spacing: 6
                            width: parent.width - 8
                            Text {
                                objectName: "episode-title-" + root.episodeId
                                width: Math.min(implicitWidth, parent.width - (fps.visible ? fps.width + 6 : 0))
                                text: root.entry.title || ""
                                color: root.playing ? Theme.gold : Theme.cream
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.weight: root.playing ? 700 : 600
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            EpisodeFpsBadge {
                                id: fps
                                anchors.verticalCenter: parent.verticalCenter
                                episodeId: root.episodeId
                                label: root.entry.fps || ""
                                fontSize: 11
                            }
                        }
                        Text {
                            objectName: "episode-playing-" + root.episodeId
                            visible: root.playing
                            text: "Đang phát"
                            color: Theme.gold
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            font.weight: 600
                        }
                        Rectangle {
                            objectName: "episode-progress-" + root.episodeId
                            visible: root.entry.showProgressBar === true
                            width: 48
                            height: 3
                            radius: 1.5
                            color: Qt.rgba(1, 1, 1, 0.18)
                            Rectangle {
                                width: parent.width * (root.entry.fraction || 0)
                                height: parent.height
                                radius: 1.5
                                color: Theme.gold
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "episode-duration-" + root.episodeId
                        width: root.columns[1] || 0
                        text: root.entry.duration || ""
                        color: Theme.textLight
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    Column {
                        objectName: "episode-size-" + root.episodeId
                        width: root.columns[2] || 0
                        Repeater {
                            model: root.entry.sources || []
                            Text {
                                required property string modelData
                                width: parent.width - 8
                                text: modelData
                                color: Theme.textLight
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "episode-watched-" + root.episodeId
                        width: root.columns[3] || 0
                        text: root.entry.watched || ""
                        color: Theme.textLight
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    Item {
                        visible: root.downloads
                        width: root.downloads ? (root.columns[4] || 0) : 0
                        height: 34
                        Row {
                            anchors.right: parent.right
                            spacing: 6
                            KxIconButton {
                                objectName: "episode-external-" + root.episodeId
                                visible: root.canWatch
                                icon: KxIcons.openExternal
                                label: root.entry.externalLabel || ""
                                size: 34
                                iconSize: 18
                                onPressed: root.actions.openExternal(root.episodeId)
                            }
                            EpisodeDownloadSlot {
                                active: root.entry.downloadCell === "slot"
                                visible: active
                                movieId: root.movieId
                                episodeId: root.episodeId
                                labelSize: 14
                                fallback: Component {
                                    DetailButton {
                                        objectName: "episode-download-" + root.episodeId
                                        boxHeight: 34
                                        padding: 12
                                        radius: 10
                                        fontSize: 13
                                        label: "Tải về"
                                        semanticsLabel: root.entry.downloadLabel || ""
                                        background: "transparent"
                                        hoverBackground: Theme.greenContainer
                                        borderColor: Theme.lineStrong
                                        onActivated: root.actions.downloadEpisode(root.episodeId)
                                    }
                                }
                            }
                            KxIconButton {
                                objectName: "episode-lock-" + root.episodeId
                                visible: root.entry.downloadCell === "lock"
                                icon: KxIcons.lock
                                label: root.entry.downloadLockLabel || ""
                                size: 34
                                iconSize: 18
                                color: Theme.textMuted
                                onPressed: root.actions.watchEpisode(root.episodeId)
                            }
                        }
                    }
                }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.playing
        sourceComponent: RevealPlayingEpisode {
            objectName: "reveal-" + root.episodeId
        }
    }
}
