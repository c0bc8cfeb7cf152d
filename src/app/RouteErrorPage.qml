import QtQuick
import QtQuick.Controls
import Korvanta

// The router's page for a location that no route takes, or a navigation that failed.
Rectangle {
    id: page
    objectName: "route-error-page"

    property string kind
    property string title
    property string message
    property string location
    property string homeLabel
    property string homeLocation

    color: "#0A0F0C"

    RouterViewState { id: routing }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 560)
        spacing: 12

        Text {
            objectName: "route-error-title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.title
            textFormat: Text.PlainText
            color: "#F2F5F3"
            font.family: "BeVietnamPro"
            font.pixelSize: 28
            font.weight: Font.Bold
        }
        Text {
            objectName: "route-error-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.message
            textFormat: Text.PlainText
            color: "#9DB0A5"
            font.family: "BeVietnamPro"
            font.pixelSize: 16
        }
        Text {
            objectName: "route-error-location"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            text: page.location
            textFormat: Text.PlainText
            color: "#6F8277"
            font.family: "BeVietnamPro"
            font.pixelSize: 13
        }
        Item { width: 1; height: 8 }
        Button {
            id: homeButton
            objectName: "route-error-home"
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.homeLabel
            focus: true
            leftPadding: 22
            rightPadding: 22
            topPadding: 10
            bottomPadding: 10
            onClicked: routing.go(page.homeLocation)

            contentItem: Text {
                text: homeButton.text
                textFormat: Text.PlainText
                color: "#0A0F0C"
                font.family: "BeVietnamPro"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: 10
                color: homeButton.down ? "#C9A449" : homeButton.hovered ? "#F0D27A" : "#E8C468"
                border.width: homeButton.visualFocus ? 3 : 0
                border.color: "#F2F5F3"
            }
        }
    }
}
