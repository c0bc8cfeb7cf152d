import QtQuick
import QtQuick.Controls
import Korvanta

// The whole announcement in a modal dialog: icon and title, the message, the link in
// short form (not on TV) and the actions. On TV sizes grow by 1.4, the buttons stand
// side by side and "Đóng" takes the focus; elsewhere they are stacked full width.
Popup {
    id: popup

    property KxModalRoute route: null
    property AnnouncementState announcement: null
    property int layout: FormFactor.Desktop
    property real designScale: 1

    readonly property bool tv: layout === FormFactor.Tv
    readonly property real k: tv ? 1.4 : 1
    readonly property real pad: tv ? 36 : 22
    // Room inside the scrolled area for the focus ring of a control at its edge (the
    // area clips; the TV ring stands 7 outside its button).
    readonly property real ringRoom: tv ? 10 : 4

    function finish() {
        if (popup.route)
            popup.route.answer(true)
    }

    scale: designScale
    modal: true
    dim: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: null
    width: parent ? Math.min(tv ? 760 : 440, parent.width - 48) : 440
    height: parent ? Math.min(panel.implicitHeight, parent.height - 48) : panel.implicitHeight
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0

    Overlay.modal: Rectangle {
        objectName: "announcement-detail-barrier"
        color: Qt.rgba(0.02, 0.03, 0.024, 0.78)
    }

    contentItem: Rectangle {
        id: panel
        objectName: "announcement-detail"
        implicitHeight: body.implicitHeight + 2 * popup.pad
        radius: 22
        color: "#141C17"
        border.color: popup.announcement ? popup.announcement.border : Theme.line
        border.width: 1
        Accessible.role: Accessible.Dialog
        Accessible.name: popup.announcement ? popup.announcement.title : ""

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back) {
                popup.close()
                event.accepted = true
            }
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.margins: popup.pad - popup.ringRoom
            contentHeight: body.implicitHeight + 2 * popup.ringRoom
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body
                x: popup.ringRoom
                y: popup.ringRoom
                width: scroller.width - 2 * popup.ringRoom
                spacing: 14 * popup.k

                Row {
                    width: parent.width
                    spacing: 10 * popup.k

                    KxIcon {
                        id: levelIcon
                        anchors.verticalCenter: parent.verticalCenter
                        svg: popup.announcement ? popup.announcement.icon : ""
                        size: 24 * popup.k
                        color: popup.announcement ? popup.announcement.accent : "transparent"
                    }
                    Text {
                        objectName: "announcement-detail-title"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - levelIcon.width - parent.spacing
                        text: popup.announcement ? popup.announcement.title : ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: popup.announcement ? popup.announcement.titleColor : Theme.cream
                        font.family: Theme.fontFamily
                        font.pixelSize: 20 * popup.k
                        font.weight: Font.ExtraBold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }

                Text {
                    objectName: "announcement-detail-message"
                    width: parent.width
                    text: popup.announcement ? popup.announcement.message : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textLight
                    font.family: Theme.fontFamily
                    font.pixelSize: 14 * popup.k
                    lineHeight: 1.55
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                Text {
                    objectName: "announcement-detail-link"
                    width: parent.width
                    visible: !popup.tv && popup.announcement && popup.announcement.hasLink
                    text: popup.announcement ? popup.announcement.shortLink : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.textMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }

                // Phone and desktop: stacked full width.
                Column {
                    width: parent.width
                    visible: !popup.tv
                    spacing: 10

                    KxPrimaryButton {
                        objectName: "announcement-open-link"
                        visible: popup.announcement && popup.announcement.hasLink
                        expand: true
                        label: "Mở liên kết"
                        onPressed: popup.announcement.openLink(popup.contentItem)
                    }
                    KxSecondaryButton {
                        objectName: "announcement-dismiss-detail"
                        visible: popup.announcement && popup.announcement.dismissible
                        expand: true
                        label: "Ẩn thông báo"
                        onPressed: {
                            popup.announcement.dismiss()
                            popup.finish()
                        }
                    }
                    KxSecondaryButton {
                        objectName: "announcement-close"
                        expand: true
                        label: "Đóng"
                        onPressed: popup.finish()
                    }
                }
                // TV: side by side, "Đóng" focused first.
                Flow {
                    width: parent.width
                    visible: popup.tv
                    spacing: 16

                    KxTvButton {
                        objectName: "announcement-close"
                        label: "Đóng"
                        semanticsLabel: label
                        autofocus: true
                        onPressed: popup.finish()
                    }
                    KxTvButton {
                        objectName: "announcement-open-link"
                        visible: popup.announcement && popup.announcement.hasLink
                        label: "Mở trên điện thoại"
                        semanticsLabel: label
                        onPressed: popup.announcement.showLinkQr(popup.contentItem)
                    }
                    KxTvButton {
                        objectName: "announcement-dismiss-detail"
                        visible: popup.announcement && popup.announcement.dismissible
                        label: "Ẩn thông báo"
                        semanticsLabel: label
                        onPressed: {
                            popup.announcement.dismiss()
                            popup.finish()
                        }
                    }
                }
            }
        }
    }

    Connections {
        target: popup.route
        function onAnsweredChanged() { popup.close() }
    }
    onClosed: if (popup.route) popup.route.dismiss()
}
