import QtQuick
import Korvanta

// Rows stacked full width in one rounded dark card; each row after the first draws its
// divider (`divider: index > 0`).
Rectangle {
    id: root
    objectName: "settings-card"

    default property alias rows: column.data

    implicitWidth: 360
    implicitHeight: column.implicitHeight
    radius: 14
    color: Theme.surface
    clip: true

    Column {
        id: column
        width: root.width
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].width = Qt.binding(() => column.width)
        }
    }
}
