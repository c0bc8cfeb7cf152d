import QtQuick
import Korvanta

// The TV banner: one focusable line (icon, title, message, "OK để xem"); OK opens the
// detail dialog, where it can also be hidden.
KxTvFocusable {
    id: root

    signal pressed()

    property AnnouncementState announcement: null

    objectName: "tv-announcement-" + (announcement ? announcement.id : "")
    actionSignal: "pressed"
    onActivate: pressed()
    onPressed: root.announcement.showDetail(root)
    autofocus: false
    ringRadius: 16
    semanticsLabel: announcement ? announcement.tvBannerLabel : ""

    Rectangle {
        implicitWidth: 400
        implicitHeight: 64
        radius: 16
        color: root.announcement ? root.announcement.background : "transparent"
        border.color: root.announcement ? root.announcement.border : "transparent"
        border.width: 2

        Row {
            id: line
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 40
            spacing: 14

            KxIcon {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                svg: root.announcement ? root.announcement.icon : ""
                size: 30
                color: root.announcement ? root.announcement.accent : "transparent"
            }
            Text {
                objectName: "tv-announcement-text"
                anchors.verticalCenter: parent.verticalCenter
                width: line.width - icon.width - hint.width - 2 * line.spacing
                textFormat: Text.PlainText
                // Title and message on one line, in their own sizes and colours.
                text: root.announcement ? root.announcement.title : ""
                color: root.announcement ? root.announcement.titleColor : "transparent"
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true

                Text {
                    x: Math.min(parent.implicitWidth, parent.width) + 8
                    anchors.baseline: parent.baseline
                    width: Math.max(0, parent.width - x)
                    visible: width > 0
                    text: root.announcement ? root.announcement.message : ""
                    textFormat: Text.PlainText
                    color: Theme.textLight
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }
            Text {
                id: hint
                anchors.verticalCenter: parent.verticalCenter
                text: "OK để xem"
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 16
                Accessible.ignored: true
            }
        }
    }
}
