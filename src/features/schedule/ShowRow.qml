import QtQuick
import Korvanta

// One show in a day list: the air time, then poster, title, meta line and status chip
// (a tap there opens the title), and the follow bell at the right end.
Rectangle {
    id: root
    objectName: "schedule-show-row"

    property var row: ({})
    signal open(string alias)

    readonly property bool hasTime: (row.airTime || "") !== ""
    readonly property bool hasBell: row.following !== undefined && row.following !== null

    implicitHeight: 72 + 20
    height: implicitHeight
    radius: 14
    color: Theme.surface

    Text {
        objectName: "schedule-show-time"
        visible: root.hasTime
        x: 10
        width: 48
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: root.row.airTime || ""
        textFormat: Text.PlainText
        color: root.row.timeMuted ? Theme.textMuted : Theme.gold
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.weight: Font.Bold
    }

    Item {
        id: body
        objectName: "schedule-show-open"
        x: root.hasTime ? 10 + 48 + 12 : 10
        y: 10
        width: root.width - x - 10 - (root.hasBell ? bell.width + 8 : 0)
        height: 72

        Accessible.role: Accessible.Button
        Accessible.name: root.row.rowLabel || ""
        Accessible.onPressAction: root.open(root.row.alias || "")
        // A Tab stop: Return, Enter and Space do what a tap does.
        activeFocusOnTab: true
        Accessible.focusable: true
        Keys.onReturnPressed: root.open(root.row.alias || "")
        Keys.onEnterPressed: root.open(root.row.alias || "")
        Keys.onSpacePressed: root.open(root.row.alias || "")
        KxPlainFocus { target: body; radius: 8 }

        KxNetworkImage {
            id: poster
            width: 52
            height: 72
            radius: 8
            drawnWidth: 104
            url: root.row.image || ""
        }
        Column {
            x: poster.width + 12
            width: body.width - x
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                width: parent.width
                text: root.row.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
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
                font.pixelSize: 12
            }
            ScheduleBadge {
                objectName: "schedule-show-badge"
                visible: text !== ""
                text: root.row.rowStatus || ""
                good: root.row.statusGood || false
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.open(root.row.alias || "")
        }
    }

    FollowBell {
        id: bell
        x: root.width - width - 10
        anchors.verticalCenter: parent.verticalCenter
        movieId: root.row.id || ""
        movieAlias: root.row.alias || ""
        movieTitle: root.row.title || ""
        following: root.row.following
        boxSize: 44
        iconSize: 20
        cornerRadius: 12
    }
}
