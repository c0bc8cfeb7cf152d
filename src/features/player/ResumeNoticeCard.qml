import QtQuick
import Korvanta

// The pill telling where playback resumes, with "Xem từ đầu".
Rectangle {
    id: root
    property int resumeSec: 0
    property bool compact: false
    signal restart()

    objectName: "resume-notice"
    implicitWidth: row.implicitWidth + 28
    implicitHeight: 44
    radius: height / 2
    color: Qt.rgba(0.05, 0.05, 0.05, 0.86)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.14)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: PlayerCardTexts.resumeNoticeLine(root.resumeSec)
            color: Theme.cream
            font.pixelSize: root.compact ? 12 : 13
            elide: Text.ElideRight
            maximumLineCount: 1
            // Told as soon as it shows.
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        CardButton {
            objectName: "resume-notice-restart"
            label: "Xem từ đầu"
            link: true
            onTapped: root.restart()
        }
    }
}
