import QtQuick

// Will cover its content with the update card while a mandatory release waits; shows it as is.
Item {
    objectName: "mandatory-update-gate"

    default property alias content: body.data

    Item {
        id: body
        anchors.fill: parent
    }
}
