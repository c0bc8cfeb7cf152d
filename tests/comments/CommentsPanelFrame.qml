import QtQuick
import Korvanta

// The title page's comments panel in a scrolling page of its own, `above` pixels below
// the page's top (where the title page has its other sections).
Rectangle {
    id: frame
    property string movieId: "m06"
    property real above: 0
    color: Theme.background
    Flickable {
        anchors.fill: parent
        objectName: "comments-frame-scroll"
        contentHeight: frame.above + panel.implicitHeight + 48
        CommentsPanel {
            id: panel
            x: 32
            y: 24 + frame.above
            width: Math.min(900, frame.width - 64)
            movieId: frame.movieId
        }
    }
    KxSnackBarHost {
        anchors.fill: parent
        z: 1000
    }
}
