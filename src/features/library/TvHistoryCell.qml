import QtQuick
import Korvanta

// One watched episode on TV: the card ("Xem tiếp <title>") with its thumbnail, progress,
// title, time left and where and when it was watched, and, while the history can be
// edited, a square close button beside it.
Item {
    id: root

    // "tv-hist-" and the episode id: the card's name.
    property string key: ""
    // A libraryHistoryRow.
    property var row
    property bool removable: false
    // The card takes the focus by itself when first shown.
    property bool autofocus: false
    readonly property bool cardFocused: card.focused
    signal open()
    signal remove()

    implicitHeight: 110

    KxTvFocusable {
        id: card
        objectName: root.key
        width: root.width - (removeButton.visible ? removeButton.width + 10 : 0)
        height: root.height
        ringRadius: 14
        focusScale: 1.02
        semanticsLabel: root.row ? root.row.openLabel : ""
        autofocus: root.autofocus
        onActivate: root.open()

        Rectangle {
            width: card.width
            height: card.height
            radius: 14
            color: Theme.surface

            Item {
                id: thumb
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 160
                height: 90
                KxNetworkImage {
                    anchors.fill: parent
                    radius: 10
                    drawnWidth: 160
                    url: root.row ? root.row.thumb : ""
                }
                KxProgressBar {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 4
                    value: root.row ? root.row.progress : 0
                    bottomCornerRadius: 10
                }
            }
            Column {
                anchors.left: thumb.right
                anchors.leftMargin: 14
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    width: parent.width
                    text: root.row ? root.row.title : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: 600
                    color: Theme.cream
                    Accessible.ignored: true
                }
                Text {
                    width: parent.width
                    text: root.row ? root.row.meta : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: Theme.textMuted
                    Accessible.ignored: true
                }
                Text {
                    width: parent.width
                    visible: text !== ""
                    text: root.row ? root.row.infoLine : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    color: Theme.textFaint
                    Accessible.ignored: true
                }
            }
        }
    }

    KxTvButton {
        id: removeButton
        objectName: root.key + "-remove"
        visible: root.removable
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        icon: KxIcons.close
        semanticsLabel: root.row ? root.row.removeLabel : ""
        onPressed: root.remove()
    }
}
