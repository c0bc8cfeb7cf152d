import QtQuick
import Korvanta

// The comments page on desktop: the header with the title's name, then the panel,
// centred and at most 900 wide, in a scrolling area.
Item {
    id: root
    objectName: "comments-desktop-body"

    property string movieId: ""
    property string movieName: ""
    signal back()

    CommentsHeader {
        id: header
        width: parent.width
        subtitle: root.movieName
        onBack: root.back()
    }
    Flickable {
        id: scroll
        objectName: "comments-scroll"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: panel.implicitHeight + 24 + 40
        clip: true
        CommentsPanel {
            id: panel
            y: 24
            width: Math.min(900, scroll.width - 64)
            x: (scroll.width - width) / 2
            movieId: root.movieId
        }
    }
}
