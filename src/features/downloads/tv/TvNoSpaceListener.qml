import QtQuick

// Will react on TV to downloads paused for lack of space; shows its content as is.
Item {
    objectName: "tv-no-space-listener"

    default property alias content: body.data

    Item {
        id: body
        anchors.fill: parent
    }
}
