import QtQuick
import Korvanta

// The mini window's frame as the host shows it, counting the times it opens the title.
Item {
    id: root
    width: 360
    height: 202
    property int opens: 0

    SharedPlayerFrame {
        anchors.fill: parent
        mini: true
        onOpen: () => root.opens++
    }
}
