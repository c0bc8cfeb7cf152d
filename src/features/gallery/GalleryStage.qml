import QtQuick
import Korvanta

// The black stage: a horizontal pager of every image with snapping pages, the previous
// and next arrows at `arrowInset` from the edges, and the zoom pill 12 px below the top.
// The pager reports its current page to the state, which alone sets the index.
Item {
    id: root

    required property MovieGalleryState gallery
    // Empty margin left and right of the pager (the desktop's arrows sit there).
    property real sideMargin: 0
    property real arrowSize: 36
    property real arrowIconSize: 20
    property real arrowInset: 8
    property color arrowColor: Qt.rgba(0, 0, 0, 0.5)

    ListView {
        id: pager
        objectName: "gallery-pager"
        x: root.sideMargin
        width: root.width - 2 * root.sideMargin
        height: root.height
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: root.gallery.items
        // Reports pages only once it stands at the state's index (and again after a resize).
        property bool placed: false

        function place() {
            if (width <= 0)
                return
            slide.stop()
            positionViewAtIndex(root.gallery.index, ListView.Beginning)
            placed = true
        }
        // The page nearest the middle is the current one, also mid-swipe and mid-slide.
        onContentXChanged: {
            if (placed && width > 0)
                root.gallery.setPage(Math.round((contentX - originX) / width))
        }
        onWidthChanged: {
            placed = false
            Qt.callLater(place)
        }
        onModelChanged: {
            placed = false
            Qt.callLater(place)
        }
        Component.onCompleted: Qt.callLater(place)

        NumberAnimation {
            id: slide
            target: pager
            property: "contentX"
            duration: 180
            easing.type: Easing.OutCubic
        }

        Connections {
            target: root.gallery
            function onGoToRequested(index) {
                slide.stop()
                slide.from = pager.contentX
                slide.to = pager.originX + index * pager.width
                slide.start()
            }
        }

        delegate: ZoomableImage {
            required property int index
            required property var modelData
            width: ListView.view.width
            height: ListView.view.height
            controller: root.gallery.zoomAt(index)
            url: modelData.url
            label: modelData.label
            turns: root.gallery.transforms[index] ? root.gallery.transforms[index].turns : 0
            flipH: root.gallery.transforms[index] ? root.gallery.transforms[index].flipH : false
            flipV: root.gallery.transforms[index] ? root.gallery.transforms[index].flipV : false
        }
    }

    Repeater {
        model: [false, true]
        delegate: KxIconButton {
            required property bool modelData
            readonly property bool forward: modelData
            readonly property bool can: forward ? root.gallery.canNext : root.gallery.canPrevious
            objectName: forward ? "gallery-next" : "gallery-previous"
            x: forward ? root.width - root.arrowInset - width : root.arrowInset
            anchors.verticalCenter: parent.verticalCenter
            size: root.arrowSize
            iconSize: root.arrowIconSize
            background: root.arrowColor
            icon: forward ? KxIcons.chevronRight : root.gallery.icons.chevronLeft
            color: can ? Theme.cream : Theme.textFaint
            label: forward ? "Ảnh sau" : "Ảnh trước"
            enabled: can
            onPressed: forward ? root.gallery.next() : root.gallery.previous()
        }
    }

    Rectangle {
        objectName: "gallery-zoom-pill"
        visible: root.gallery.zoomLabel !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        height: 34
        width: pillText.implicitWidth + 28
        radius: 17
        color: Qt.rgba(0, 0, 0, 0.7)

        KxText {
            id: pillText
            objectName: "gallery-zoom-label"
            anchors.centerIn: parent
            text: root.gallery.zoomLabel
            color: Theme.gold
            font.pixelSize: 14
            font.weight: Font.Bold
        }
    }
}
