import QtQuick
import Korvanta

// Stands for a screen that is not there yet: its name, location and arguments.
Rectangle {
    id: page
    objectName: "route-placeholder-page"

    property string screen
    property string location
    property var arguments: ({})
    property var argumentLines: []

    color: Theme.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 720)
        spacing: 12

        KxText {
            objectName: "route-placeholder-screen"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.screen
            style: KxTextStyles.heroTitleDesktop
        }
        KxText {
            objectName: "route-placeholder-location"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            text: page.location
            style: KxTextStyles.body
        }
        Repeater {
            model: page.argumentLines
            KxText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WrapAnywhere
                text: modelData
                style: KxTextStyles.link
            }
        }
    }
}
