import QtQuick
import Korvanta

// The warning about a place that is full (coral) or nearly so (gold): a triangle beside
// the title over the body. Announced as an alert when shown or changed.
Rectangle {
    id: root

    property string title: ""
    property string body: ""
    property bool isFull: false

    TvAlertBoxStyle {
        id: look
        full: root.isFull
    }

    objectName: look.key
    implicitWidth: 560
    implicitHeight: content.implicitHeight + 2 * 18
    radius: 16
    color: look.fillColor
    border.color: look.borderColor
    border.width: 1

    Row {
        id: content
        x: 20
        y: 18
        width: root.width - 40
        spacing: 14

        KxIcon {
            objectName: "tv-space-alert-icon"
            svg: look.iconSvg
            size: 26
            color: look.iconColor
        }
        Column {
            width: content.width - 26 - content.spacing
            spacing: 4
            Text {
                objectName: "tv-space-alert-title"
                width: parent.width
                text: root.title
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                objectName: "tv-space-alert-body"
                width: parent.width
                text: root.body
                color: look.bodyColor
                font.family: Theme.fontFamily
                font.pixelSize: 14
                lineHeight: 1.5
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.title
    Accessible.description: root.body
}
