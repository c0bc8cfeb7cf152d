import QtQuick
import Korvanta

// The frame of the page's loading, error and empty states: a bar 60 high holding the
// close button, the content filling the rest.
Item {
    id: root

    default property alias content: body.data
    signal close()

    GalleryCloseButton {
        x: 8
        y: 8
        onPressed: root.close()
    }
    Item {
        id: body
        y: 60
        width: root.width
        height: root.height - 60
    }
}
