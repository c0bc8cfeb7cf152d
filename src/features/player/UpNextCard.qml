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

        // The one alert of the card, shown with it: a reader is told the next episode
        // and the countdown once, as it starts; the seconds left as they tick are its
        // description, read with it again but never spoken on their own.
        Text {
            objectName: "up-next-told"
            width: parent.width
            text: root.controller.text
            color: Theme.cream
            font.pixelSize: root.compact ? 13 : 14
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.PlainText
            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.controller.told
            Accessible.description: root.controller.textSinceTold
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
