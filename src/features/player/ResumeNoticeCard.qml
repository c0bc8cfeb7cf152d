import QtQuick
import Korvanta

// The pill telling where playback resumes, with "Xem từ đầu". With nothing to resume
// (second 0) it shows nothing and leaves the accessibility tree: no reader hears of a
// resume at 00:00.
Rectangle {
    id: root
    property int resumeSec: 0
    property bool compact: false
    readonly property bool resumes: PlayerCardTexts.hasResumePoint(root.resumeSec)
    signal restart()

    visible: root.resumes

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
            // Told as soon as it shows, without the separator drawn before the button.
            Accessible.role: Accessible.AlertMessage
            Accessible.name: PlayerCardTexts.resumeNoticeSpoken(root.resumeSec)
            Accessible.ignored: !root.resumes
        }
        CardButton {
            objectName: "resume-notice-restart"
            label: "Xem từ đầu"
            link: true
            Accessible.ignored: !root.resumes
            onTapped: root.restart()
        }
    }
}
