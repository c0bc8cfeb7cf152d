import QtQuick
import Korvanta

// The sample subtitle line over the video while the subtitle panel is open, in the saved
// style. Nothing shows for info-only subtitles of a separate file: they keep the
// episode's own look. Takes no input and is hidden from screen readers.
Item {
    id: root
    objectName: "subtitle-preview-overlay"

    property int layout: FormFactor.layout
    property bool styleable: true
    property bool separateSubtitle: true
    // The player window's size.
    property real areaWidth: width
    property real areaHeight: height

    enabled: false
    Accessible.ignored: true

    SubtitlePreviewState {
        id: preview
        styleable: root.styleable
        separateSubtitle: root.separateSubtitle
        areaWidth: root.areaWidth
        areaHeight: root.areaHeight
    }

    SubtitlePreviewText {
        anchors.fill: parent
        visible: preview.overlayShown
        layout: root.layout
        previewState: preview
    }
}
