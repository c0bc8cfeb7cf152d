import QtQuick
import Korvanta

// One zoomable page of the gallery's stage. The child has the stage's size (scale 1.0 is
// the image fitted to the stage), is turned by `turns` quarter turns clockwise and then
// mirrored along the screen's axes. The zoom is the controller's: pinch, wheel and
// double tap report to it, and it drives the view; a reset comes back centred.
Item {
    id: root

    property ZoomController controller: null
    property string url: ""
    property string label: ""
    property int turns: 0
    property bool flipH: false
    property bool flipV: false
    // Zoomed in place of the picture when set (a dialog's title when it has no picture).
    property Component content: null
    // The width the picture is decoded for; unset: the image's own size.
    property real drawnWidth: NaN

    readonly property real zoomScale: controller ? controller.scale : 1
    // Where the next scale change keeps its point (content coordinates); the middle when unset.
    property point zoomFocus: Qt.point(-1, -1)

    clip: true

    function zoomAbout(scale, point) {
        if (!root.controller)
            return
        root.zoomFocus = Qt.point(flick.contentX + point.x, flick.contentY + point.y)
        root.controller.scale = scale
    }

    function applyScale() {
        const about = root.zoomFocus.x >= 0 ? root.zoomFocus
                                        : Qt.point(flick.contentX + flick.width / 2, flick.contentY + flick.height / 2)
        root.zoomFocus = Qt.point(-1, -1)
        flick.resizeContent(flick.width * root.zoomScale, flick.height * root.zoomScale, about)
        flick.returnToBounds()
    }

    onZoomScaleChanged: applyScale()
    onWidthChanged: flick.resizeContent(root.width * root.zoomScale, root.height * root.zoomScale, Qt.point(0, 0))
    onHeightChanged: flick.resizeContent(root.width * root.zoomScale, root.height * root.zoomScale, Qt.point(0, 0))

    Connections {
        target: root.controller
        function onResetRequested() {
            flick.resizeContent(flick.width, flick.height, Qt.point(0, 0))
            flick.contentX = 0
            flick.contentY = 0
        }
    }

    Flickable {
        id: flick
        objectName: "gallery-zoom-flick"
        anchors.fill: parent
        contentWidth: width
        contentHeight: height
        // At the fitted scale a drag swipes the pager instead.
        interactive: root.zoomScale > 1.0
        boundsBehavior: Flickable.StopAtBounds

        Item {
            width: flick.contentWidth
            height: flick.contentHeight

            Loader {
                anchors.fill: parent
                active: root.content !== null
                sourceComponent: root.content
            }
            KxNetworkImage {
                id: picture
                objectName: "gallery-image"
                visible: root.content === null
                anchors.fill: parent
                url: root.url
                drawnWidth: root.drawnWidth
                fit: KxBoxFit.Contain
                semanticsLabel: root.label
                transform: [
                    Rotation {
                        origin.x: picture.width / 2
                        origin.y: picture.height / 2
                        angle: 90 * root.turns
                    },
                    Scale {
                        origin.x: picture.width / 2
                        origin.y: picture.height / 2
                        xScale: root.flipH ? -1 : 1
                        yScale: root.flipV ? -1 : 1
                    }
                ]
            }
        }
    }

    PinchHandler {
        id: pinch
        target: null
        property real startScale: 1
        onActiveChanged: if (active) startScale = root.zoomScale
        onScaleChanged: if (active) root.zoomAbout(startScale * pinch.scale, pinch.centroid.position)
    }
    WheelHandler {
        target: null
        onWheel: event => root.zoomAbout(root.zoomScale * Math.pow(1.0015, event.angleDelta.y), Qt.point(event.x, event.y))
    }
    TapHandler {
        onDoubleTapped: eventPoint => {
            if (!root.controller)
                return
            if (root.zoomScale > 1.02)
                root.controller.reset()
            else
                root.zoomAbout(2.5, eventPoint.position)
        }
    }
}
