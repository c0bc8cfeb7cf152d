import QtQuick
import Korvanta

// One row of the phone's episode list: a session heading, or the tile of one episode
// (thumbnail with its progress bar, title, FPS badge, "Đang phát" or the meta line, and
// the lock, download and external-player buttons). Every action goes to `actions`.
Item {
    id: root

    // The row's values (movie_detail_layout's movieDetailRowValues).
    required property var entry
    property var actions: null
    property string movieId: ""

    readonly property string episodeId: entry.episodeId || ""
    readonly property bool playing: entry.playing === true

    implicitHeight: entry.isHeader ? heading.height + (entry.spaced ? 8 : 0) : tile.implicitHeight

    EpisodeSessionTitle {
        id: heading
        objectName: root.entry.isHeader ? "episode-session-" + root.entry.header : ""
        visible: root.entry.isHeader === true
        y: root.entry.spaced ? 8 : 0
        width: root.width
        label: root.entry.header || ""
        fontSize: 15
    }

    DetailTappable {
        id: tile
        objectName: "episode-tile-" + root.episodeId
        // The full-screen player, left on another episode, gives the focus to its tile.
        readonly property string playsEpisode: root.episodeId
        visible: !root.entry.isHeader
        width: root.width
        radius: 12
        // One control for a screen reader: the episode, its length, sources and progress.
        semanticLabel: root.entry.spoken || ""
        onActivated: root.actions.watchEpisode(root.episodeId)

        Rectangle {
            implicitHeight: Math.max(54, info.implicitHeight) + 16
            radius: 12
            color: root.playing ? Theme.goldContainer : tile.hot ? Theme.greenContainer : Theme.surface
            border.width: root.playing ? 1.5 : 0
            border.color: Theme.gold

            Item {
                id: thumb
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 96
                height: 54
                KxNetworkImage {
                    anchors.fill: parent
                    visible: (root.entry.thumb || "") !== ""
                    url: root.entry.thumb || ""
                    drawnWidth: 96
                    radius: 8
                }
                Rectangle {
                    anchors.fill: parent
                    visible: (root.entry.thumb || "") === ""
                    radius: 8
                    color: "#2a1f3d"
                }
                Rectangle {
                    objectName: "episode-progress-" + root.episodeId
                    visible: root.entry.fraction > 0
                    anchors.bottom: parent.bottom
                    width: parent.width * (root.entry.fraction || 0)
                    height: 3
                    color: Theme.gold
                }
            }

            Column {
                id: info
                anchors.left: thumb.right
                anchors.leftMargin: 12
                anchors.right: buttons.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                Row {
                    width: parent.width
                    spacing: 6
                    KxText {
                        objectName: "episode-title-" + root.episodeId
                        width: Math.min(implicitWidth, parent.width - (fps.visible ? fps.width + 6 : 0))
                        text: root.entry.title || ""
                        style: root.playing ? KxTextStyles.itemTitle.weighted(700) : KxTextStyles.itemTitle
                        color: root.playing ? Theme.gold : Theme.cream
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    EpisodeFpsBadge {
                        id: fps
                        anchors.verticalCenter: parent.verticalCenter
                        episodeId: root.episodeId
                        label: root.entry.fps || ""
                        fontSize: 10
                    }
                }
                KxText {
                    objectName: "episode-playing-" + root.episodeId
                    visible: root.playing
                    text: "Đang phát"
                    style: KxTextStyles.itemMeta.weighted(600)
                    color: Theme.gold
                }
                KxText {
                    objectName: "episode-meta-" + root.episodeId
                    visible: !root.playing && (root.entry.meta || "") !== ""
                    width: parent.width
                    text: root.entry.meta || ""
                    style: KxTextStyles.itemMeta
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }

            Row {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter

                KxIconButton {
                    objectName: "episode-lock-" + root.episodeId
                    visible: root.entry.locked === true
                    icon: KxIcons.lock
                    label: root.entry.watchLockLabel || ""
                    size: 44
                    iconSize: 20
                    color: Theme.textMuted
                    onPressed: root.actions.watchEpisode(root.episodeId)
                }
                EpisodeDownloadSlot {
                    visible: root.entry.locked !== true && root.entry.phoneDownload === true
                    active: visible
                    movieId: root.movieId
                    episodeId: root.episodeId
                    labelSize: 12
                    fallback: Component {
                        KxIconButton {
                            objectName: "episode-download-" + root.episodeId
                            icon: KxIcons.download
                            label: root.entry.downloadLabel || ""
                            size: 44
                            iconSize: 20
                            onPressed: root.actions.downloadEpisode(root.episodeId)
                        }
                    }
                }
                KxIconButton {
                    objectName: "episode-external-" + root.episodeId
                    visible: root.entry.locked !== true
                    icon: KxIcons.openExternal
                    label: root.entry.externalLabel || ""
                    size: 44
                    iconSize: 20
                    onPressed: root.actions.openExternal(root.episodeId)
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
