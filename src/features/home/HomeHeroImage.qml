import QtQuick
import Korvanta

// The hero's picture covering its area, decoded for a width of 1280; a placeholder while
// the title's detail loads.
Item {
    id: root

    property string url: ""
    property bool loading: false

    KxSkeleton {
        anchors.fill: parent
        visible: root.loading
    }
    KxNetworkImage {
        objectName: "home-hero-image"
        anchors.fill: parent
        visible: !root.loading
        url: root.loading ? "" : root.url
        fit: KxBoxFit.Cover
        drawnWidth: 1280
    }
}
