import QtQuick
import Korvanta

// The genre page beside a control that holds the focus from the start, as the TV
// shell's sidebar does.
Item {
    property var routeQuery: ({})

    KxTvButton {
        objectName: "sidebar-stand-in"
        x: 0
        y: 0
        label: "Thể loại"
        onPressed: {}
        Component.onCompleted: forceActiveFocus()
    }
    GenresScreen {
        x: 200
        width: parent.width - 200
        height: parent.height
        routeQuery: parent.routeQuery
    }
}
