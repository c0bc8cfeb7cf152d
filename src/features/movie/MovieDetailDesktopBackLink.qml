import QtQuick
import Korvanta

// "Quay lại" when the router can go back, else "Trang chủ" (the back action then goes
// home); a dark ground only while hovered.
DetailTappable {
    id: root

    property bool canPop: false
    signal back()

    readonly property string label: canPop ? "Quay lại" : "Trang chủ"

    objectName: "movie-back-link"
    radius: 10
    semanticLabel: label
    onActivated: root.back()

    Rectangle {
        implicitWidth: row.implicitWidth + 24
        implicitHeight: 40
        radius: 10
        color: root.hot ? Theme.surface : "transparent"
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.back
                size: 18
                color: Theme.textLight
            }
            Text {
                textFormat: Text.PlainText
                objectName: "movie-back-link-label"
                anchors.verticalCenter: parent.verticalCenter
                text: root.label
                color: Theme.textLight
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: 600
            }
        }
    }
}
