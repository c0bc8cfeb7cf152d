import QtQuick

// Will open the TV VIP expiry reminder dialog over its content; shows it as is.
Item {
    objectName: "tv-vip-reminder-host"

    default property alias content: body.data

    Item {
        id: body
        anchors.fill: parent
    }
}
