import QtQuick
import Korvanta

// The switch between the two rankings: "Phim xem nhiều" and "Top Cường Giả".
Rectangle {
    id: root
    objectName: "ranking-tabs"

    required property RankingScreenState rankingState

    implicitHeight: 48
    radius: 12
    color: Theme.surfaceLow

    Row {
        anchors.fill: parent
        anchors.margins: 4
        Repeater {
            model: [{ label: "Phim xem nhiều", users: false, key: "ranking-tab-movies" },
                    { label: "Top Cường Giả", users: true, key: "ranking-tab-users" }]
            delegate: Rectangle {
                required property var modelData
                readonly property bool selected: modelData.users === root.rankingState.usersTab
                objectName: modelData.key
                width: (root.width - 8) / 2
                height: 40
                radius: 10
                color: selected ? Theme.surfaceHigh : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.selectable: true
                Accessible.selected: selected
                Accessible.onPressAction: root.rankingState.selectTab(modelData.users)
                KxText {
                    anchors.centerIn: parent
                    width: parent.width - 8
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    style: KxTextStyles.button
                    color: parent.selected ? Theme.cream : Theme.textMuted
                    text: modelData.label
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.rankingState.selectTab(modelData.users)
                }
            }
        }
    }
}
