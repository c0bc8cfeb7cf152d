import QtQuick

// Stands for a screen that is not there yet: its name, location and arguments.
Rectangle {
    id: page
    objectName: "route-placeholder-page"

    property string screen
    property string location
    property var arguments: ({})
    property var argumentLines: []

    color: "#0A0F0C"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 720)
        spacing: 12

        Text {
            objectName: "route-placeholder-screen"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.screen
            textFormat: Text.PlainText
            color: "#F2F5F3"
            font.family: "BeVietnamPro"
            font.pixelSize: 32
            font.weight: Font.Bold
        }
        Text {
            objectName: "route-placeholder-location"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            text: page.location
            textFormat: Text.PlainText
            color: "#9DB0A5"
            font.family: "BeVietnamPro"
            font.pixelSize: 16
        }
        Repeater {
            model: page.argumentLines
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
                text: modelData
                textFormat: Text.PlainText
                color: "#E8C468"
                font.family: "BeVietnamPro"
                font.pixelSize: 15
            }
        }
    }
}
