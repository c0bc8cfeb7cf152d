import QtQuick

// Will lay the VIP expiry reminder over its content; shows it as is.
Item {
    objectName: "vip-reminder-host"

    default property alias content: body.data

    Item {
        id: body
        anchors.fill: parent
    }
}
