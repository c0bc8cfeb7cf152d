import QtQuick
import Korvanta

// Laid over the playing episode's row (filling it): once shown, it scrolls the list
// forward just enough to bring the row's bottom edge into view.
RevealPlayingEpisodeItem {
    anchors.fill: parent
}
