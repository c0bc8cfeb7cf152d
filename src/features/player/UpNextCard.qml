import QtQuick
import Korvanta

// The up-next card: shown while the countdown runs, with "Hủy" and "Phát ngay".
Rectangle {
    id: root
    required property UpNextController controller
    property bool handlesKeys: false
    property bool compact: false
    // Whether the card's route is the top one; its keys act only then.
    property bool routeOnTop: true
    signal canceled()

    objectName: "up-next-card"
    visible: controller.pending
    width: compact ? 300 : 380
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: Qt.rgba(0.05, 0.05, 0.05, 0.86)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.14)
    focus: handlesKeys

    // The countdown text changes every second; a reader hears it once, as the card shows.
    onVisibleChanged: upNextTold.text = visible ? controller.text : ""
    Component.onCompleted: upNextTold.text = visible ? controller.text : ""

    KxAnnouncement { id: upNextTold; objectName: "up-next-told" }

    Keys.enabled: handlesKeys
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape && root.controller.handleKey(event.key, root.routeOnTop)) {
            event.accepted = true
            root.canceled()
        } else {
            event.accepted = root.controller.handleKey(event.key, root.routeOnTop)
        }
    }

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4

        Text {
            width: parent.width
            text: root.controller.text
            color: Theme.cream
            font.pixelSize: root.compact ? 13 : 14
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Row {
            anchors.right: parent.right
            spacing: 8
            CardButton {
                objectName: "up-next-cancel"
                label: "Hủy"
                onTapped: {
                    root.controller.cancel()
                    root.canceled()
                }
            }
            CardButton {
                objectName: "up-next-play-now"
                label: "Phát ngay"
                primary: true
                onTapped: root.controller.playNow()
            }
        }
    }
}
