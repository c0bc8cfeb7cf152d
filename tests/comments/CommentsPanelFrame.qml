import QtQuick
import Korvanta

// The title page's comments panel in a scrolling page of its own.
Rectangle {
    id: frame
    property string movieId: "m06"
    color: Theme.background
    Flickable {
        anchors.fill: parent
        contentHeight: panel.implicitHeight + 48
        CommentsPanel {
            id: panel
            x: 32
            y: 24
            width: Math.min(900, frame.width - 64)
            movieId: frame.movieId
        }
    }
    KxSnackBarHost {
        anchors.fill: parent
        z: 1000
    }
}
