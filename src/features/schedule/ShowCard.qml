import QtQuick
import Korvanta

// A compact show of a desktop day column: poster, time and status, title and meta line;
// a tap opens the title. The follow bell sits in the top right corner; its taps stay
// with the bell.
Rectangle {
    id: root
    objectName: "schedule-show-card"

    property var row: ({})
    signal open(string alias)

    readonly property bool hasTime: (row.airTime || "") !== ""
    readonly property bool hasStatus: (row.cardStatus || "") !== ""
    readonly property bool hasBell: row.following !== undefined && row.following !== null

    implicitHeight: 70 + details.implicitHeight + 16
    height: implicitHeight
    radius: 12
    color: Theme.surfaceHigh
    clip: true

    Accessible.role: Accessible.Button
    Accessible.name: row.cardLabel || ""
    Accessible.onPressAction: root.open(root.row.alias || "")
    // A Tab stop: Return, Enter and Space do what a tap does.
    activeFocusOnTab: true
    Accessible.focusable: true
    Keys.onReturnPressed: root.open(root.row.alias || "")
    Keys.onEnterPressed: root.open(root.row.alias || "")
    Keys.onSpacePressed: root.open(root.row.alias || "")
    KxPlainFocus { target: root; radius: 12; inside: true }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.open(root.row.alias || "")
    }

    KxNetworkImage {
        id: poster
        width: root.width
        height: 70
        drawnWidth: 300
        url: root.row.image || ""
    }

    Column {
        id: details
        x: 10
        y: poster.height + 8
        width: root.width - 20
        spacing: 2
        Row {
            objectName: "schedule-card-time-line"
            visible: root.hasTime || root.hasStatus
            Text {
                objectName: "schedule-card-time"
                visible: root.hasTime
                text: root.row.airTime || ""
                textFormat: Text.PlainText
                color: Theme.gold
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
            }
            Text {
                objectName: "schedule-card-status"
                visible: root.hasStatus
                text: (root.hasTime ? " · " : "") + (root.row.cardStatus || "")
                textFormat: Text.PlainText
                color: root.row.statusGood ? Theme.green : Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
        Text {
            width: parent.width
            text: root.row.title || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            lineHeight: 1.3
            color: Theme.cream
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Text {
            width: parent.width
            visible: text !== ""
            text: root.row.meta || ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
    }

    Rectangle {
        objectName: "schedule-card-bell"
        visible: root.hasBell
        x: root.width - width - 4
        y: 4
        width: bell.width
        height: bell.height
        radius: 9
        color: Qt.rgba(0, 0, 0, 0.55)
        FollowBell {
            id: bell
            movieId: root.row.id || ""
            movieAlias: root.row.alias || ""
            movieTitle: root.row.title || ""
            following: root.row.following
            boxSize: 30
            iconSize: 16
            cornerRadius: 9
        }
    }
}
