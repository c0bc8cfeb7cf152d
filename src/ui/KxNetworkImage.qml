import QtQuick
import Korvanta

// A picture from the service, decoded no larger than it is drawn: with `drawnWidth`
// (logical pixels) it is decoded drawnWidth × the screen's pixel ratio pixels wide,
// without it at its own size. A pulsing placeholder shows while it loads, the neutral
// fallback when there is no `url` (nothing is requested then) or loading fails. `fit`
// is KxBoxFit.Cover or .Contain; `radius` rounds the corners of all three. With a
// `semanticsLabel` it is announced as one image, without one it is silent.
Item {
    id: root

    property string url: ""
    property int fit: KxBoxFit.Cover
    property real drawnWidth: NaN
    property real radius: 0
    property string semanticsLabel: ""

    readonly property bool hasUrl: url.trim() !== ""
    readonly property int decodeWidth: KxImageDecode.width(drawnWidth, FormFactor.devicePixelRatio)
    readonly property int status: picture.status
    readonly property size decodedSize: picture.imageSize

    KxNetworkImageItem {
        id: picture
        objectName: "kx-network-image-picture"
        anchors.fill: parent
        url: root.hasUrl ? root.url : ""
        decodeWidth: root.decodeWidth
        fit: root.fit
        radius: root.radius
        visible: status === KxNetworkImageItem.Ready
    }

    Loader {
        objectName: "kx-network-image-placeholder"
        anchors.fill: parent
        active: root.hasUrl && picture.status === KxNetworkImageItem.Loading
        sourceComponent: KxSkeleton { radius: root.radius }
    }

    Loader {
        anchors.fill: parent
        active: !root.hasUrl || picture.status === KxNetworkImageItem.Error
        sourceComponent: KxImageFallback { radius: root.radius }
    }

    Accessible.role: Accessible.Graphic
    Accessible.name: root.semanticsLabel
    Accessible.ignored: root.semanticsLabel === ""
}
