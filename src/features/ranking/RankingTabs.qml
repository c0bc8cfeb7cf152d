import QtQuick
import Korvanta

// The switch between the two rankings: "Phim xem nhiều" and "Top Cường Giả". Each option
// is a focus stop announced with whether it is the one shown.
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
            delegate: KxTvFocusable {
                id: tab
                required property var modelData
                readonly property bool selected: modelData.users === root.rankingState.usersTab
                objectName: modelData.key
                width: (root.width - 8) / 2
                height: 40
                ringRadius: 10
                ringWidth: 2
                ringGap: 0
                semanticsLabel: modelData.label
                onActivate: root.rankingState.selectTab(modelData.users)

                Rectangle {
                    width: tab.width
                    height: tab.height
                    radius: 10
                    color: tab.selected ? Theme.surfaceHigh : "transparent"
                    KxText {
                        anchors.centerIn: parent
                        width: parent.width - 8
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        style: KxTextStyles.button
                        color: tab.selected ? Theme.cream : Theme.textMuted
                        text: tab.modelData.label
                        Accessible.ignored: true
                    }
                }

                Accessible.role: Accessible.Button
                Accessible.checkable: true
                Accessible.checked: tab.selected
                Accessible.selectable: true
                Accessible.selected: tab.selected
            }
        }
    }
}
