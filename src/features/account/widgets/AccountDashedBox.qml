import QtQuick
import Korvanta

// Its child inside a dashed rounded frame in a muted green.
Item {
    id: root
    objectName: "account-dashed-box"

    default property alias content: holder.data
    property real radius: 12
    property color color: Theme.lineStrong

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    AccountDashedFrame {
        objectName: "account-dashed-frame"
        anchors.fill: parent
        radius: root.radius
        color: root.color
    }
}
