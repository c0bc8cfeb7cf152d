import QtQuick
import Korvanta

// The phone and desktop banner: the level's icon, the title above the message, on wide
// banners the link button, on compact ones a chevron, and the close button when the
// announcement may be hidden. A tap anywhere else opens the detail dialog.
Rectangle {
    id: root

    property AnnouncementState announcement: null
    property bool wide: false

    readonly property bool closable: announcement && announcement.dismissible

    implicitHeight: Math.max(row.implicitHeight, 20) + 20
    radius: 14
    color: announcement ? announcement.background : "transparent"
    border.color: announcement ? announcement.border : "transparent"
    border.width: 1

    Accessible.role: Accessible.AlertMessage
    Accessible.name: announcement ? announcement.bannerLabel : ""

    MouseArea {
        id: opener
        objectName: "announcement-banner-" + (root.announcement ? root.announcement.id : "")
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.announcement.showDetail(root)
        Accessible.role: Accessible.Button
        Accessible.name: root.announcement ? root.announcement.bannerLabel : ""
        // The message drawn under the title, read after it.
        Accessible.description: root.announcement ? root.announcement.message : ""
        Accessible.onPressAction: root.announcement.showDetail(root)
        // A Tab stop: Return, Enter and Space open the detail, as a tap does.
        activeFocusOnTab: true
        Accessible.focusable: true
        Keys.onReturnPressed: root.announcement.showDetail(root)
        Keys.onEnterPressed: root.announcement.showDetail(root)
        Keys.onSpacePressed: root.announcement.showDetail(root)
        KxPlainFocus { target: opener; radius: 14 }
    }

    Row {
        id: row
        x: 14
        y: 10
        width: parent.width - 14 - (root.closable ? 4 : 14)
        spacing: 12

        KxIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            svg: root.announcement ? root.announcement.icon : ""
            size: 20
            color: root.announcement ? root.announcement.accent : "transparent"
        }

        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - icon.width - trailing.width - row.spacing * 2
            spacing: 2

            Text {
                objectName: "announcement-banner-title"
                width: parent.width
                text: root.announcement ? root.announcement.title : ""
                textFormat: Text.PlainText
                color: root.announcement ? root.announcement.titleColor : "transparent"
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true
            }
            Text {
                objectName: "announcement-banner-message"
                width: parent.width
                text: root.announcement ? root.announcement.message : ""
                textFormat: Text.PlainText
                color: Theme.textLight
                font.family: Theme.fontFamily
                font.pixelSize: 13
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: root.wide ? 2 : 1
                Accessible.ignored: true
            }
        }

        Row {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            KxSecondaryButton {
                objectName: "announcement-open-link"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.wide && root.announcement && root.announcement.hasLink
                size: KxButtonSize.Small
                label: "Mở liên kết"
                semanticsLabel: label
                onPressed: root.announcement.openLink(root)
            }
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.wide
                svg: KxIcons.chevronRight
                size: 18
                color: Theme.textMuted
            }
            KxIconButton {
                objectName: "announcement-dismiss"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.closable
                icon: KxIcons.close
                label: "Ẩn thông báo"
                size: 32
                iconSize: 18
                color: Theme.textMuted
                onPressed: root.announcement.dismiss()
            }
        }
    }
}
