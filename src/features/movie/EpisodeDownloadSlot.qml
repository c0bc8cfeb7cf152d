import QtQuick
import Korvanta

// Where an episode's download state shows: its offline state label once there is one,
// else `fallback` (or nothing).
Loader {
    id: root

    property string movieId: ""
    property string episodeId: ""
    property real labelSize: 12
    property real labelInset: 0
    property Component fallback: null

    readonly property EpisodeDownloadWatch watch: EpisodeDownloadWatch {
        movieId: root.movieId
        episodeId: root.episodeId
    }

    objectName: "episode-download-slot-" + episodeId
    sourceComponent: watch.hasLabel ? labelView : fallback

    Component {
        id: labelView

        Item {
            implicitWidth: label.implicitWidth + 2 * root.labelInset
            implicitHeight: label.implicitHeight + 2 * root.labelInset

            EpisodeDownloadLabel {
                id: label
                objectName: "episode-download-" + root.episodeId
                anchors.centerIn: parent
                text: root.watch.label
                color: root.watch.color
                fontSize: root.labelSize
            }
        }
    }
}
