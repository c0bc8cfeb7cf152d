import QtQuick
import Korvanta

// Where an episode's download state shows: its offline state label once there is one,
// else `fallback`. No offline state is known to the page yet, so the fallback shows.
Loader {
    id: root

    property string movieId: ""
    property string episodeId: ""
    property real labelSize: 12
    property Component fallback: null

    objectName: "episode-download-slot-" + episodeId
    sourceComponent: fallback
}
