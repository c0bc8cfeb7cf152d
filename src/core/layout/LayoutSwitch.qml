import QtQuick
import Korvanta

// Shows the component for the current layout: `phone` on the phone layout, `tv` on the
// TV layout and `desktop` on the desktop layout, each falling back to `phone` when
// absent. The shown item fills the switch and is rebuilt when the layout changes, e.g.
// when a desktop window is resized across 720.
Item {
    id: root

    required property Component phone
    property Component tv: null
    property Component desktop: null

    readonly property int layout: FormFactor.layout
    // The item built for the current layout (null until the switch is on a screen).
    readonly property Item item: loader.item
    // Set once every component given to the switch is in place: before that the phone
    // fallback would be built (and fetch its data) for a moment on desktop.
    property bool _complete: false

    Component.onCompleted: _complete = true

    Loader {
        id: loader
        anchors.fill: parent
        // Nothing is built before the window's width is known.
        active: root._complete && root.FormFactor.ready
        sourceComponent: {
            switch (root.layout) {
            case FormFactor.Tv: return root.tv ? root.tv : root.phone
            case FormFactor.Desktop: return root.desktop ? root.desktop : root.phone
            default: return root.phone
            }
        }
    }
}
