import QtQuick
import Korvanta

// One title of the TV catalogue: its 16:9 picture (the poster, else the thumb, over the
// palette colour) with a gold halo while focused, the episode tag, "Hoàn tất" and the
// 4K banner, then the name and the country and year.
KxTvFocusable {
    id: root

    signal open()

    property var card: ({})
    property color placeholder: "#2A2140"
    property real pictureHeight: width * 9 / 16

    actionSignal: "open"
    onActivate: open()
    ringRadius: 14
    focusScale: 1
    showRing: false
    semanticsLabel: card.name || ""

    Item {
        implicitWidth: root.width
        implicitHeight: root.pictureHeight + 8 + 22 + 4 + 18

        Rectangle {
            objectName: "tv-freehd-card-halo"
            visible: root.focused
            x: -4
            y: -4
            width: parent.width + 8
            height: root.pictureHeight + 8
            radius: 16
            color: "#E9C04F"
        }
        Rectangle {
            id: picture
            width: parent.width
            height: root.pictureHeight
            radius: 12
            color: root.placeholder
            KxNetworkImage {
                anchors.fill: parent
                visible: (root.card.image || "") !== ""
                url: root.card.image || ""
                radius: 12
                drawnWidth: 480
            }
            Rectangle {
                visible: (root.card.tag || "") !== ""
                x: 8
                y: 8
                width: Math.min(tag.implicitWidth + 16, parent.width - 16)
                height: tag.implicitHeight + 6
                radius: 6
                color: "#CC0A0F0C"
                KxText {
                    id: tag
                    anchors.centerIn: parent
                    width: parent.width - 16
                    horizontalAlignment: Text.AlignHCenter
                    text: root.card.tag || ""
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: FreeHdText.tv(Font.Bold, "#F4F2ED", 13)
                }
            }
            Rectangle {
                visible: root.card.done === true
                anchors.right: parent.right
                anchors.rightMargin: 8
                y: 8
                width: done.implicitWidth + 16
                height: done.implicitHeight + 6
                radius: 6
                color: "#11261A"
                border.color: "#2E6B35"
                border.width: 1
                KxText {
                    id: done
                    anchors.centerIn: parent
                    text: "Hoàn tất"
                    style: FreeHdText.tv(Font.Bold, "#A9E59A", 12)
                }
            }
            Rectangle {
                visible: root.card.hasApp4k === true
                x: 8
                width: parent.width - 16
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                height: banner.implicitHeight + 8
                radius: 8
                color: "#E9C04F"
                KxText {
                    id: banner
                    anchors.centerIn: parent
                    width: parent.width - 16
                    horizontalAlignment: Text.AlignHCenter
                    text: "Có bản 4K trong app"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: FreeHdText.tv(Font.ExtraBold, "#1A1405", 13)
                }
            }
        }
        KxText {
            id: name
            y: picture.height + 8
            width: parent.width
            text: root.card.name || ""
            elide: Text.ElideRight
            maximumLineCount: 1
            style: FreeHdText.tv(Font.Bold, "#F4F2ED", 16, 1.3)
        }
        KxText {
            y: name.y + name.height + 4
            width: parent.width
            text: root.card.meta || ""
            elide: Text.ElideRight
            maximumLineCount: 1
            style: FreeHdText.tv(Font.Normal, "#7F8A82", 13, 1.3)
        }
    }
}
