import QtQuick
import Korvanta

// The title page's controls side by side, with counters for their actions.
Rectangle {
    id: root
    width: 800
    height: 600
    color: Theme.background

    property int firstCount: 0
    property int lastCount: 0
    property bool lastActionable: true
    property string shortText: "Một câu ngắn."
    property string longText: ""
    property int revealRow: -1

    Column {
        x: 20
        y: 20
        spacing: 12
        width: 360

        Row {
            spacing: 12
            DetailTappable {
                objectName: "tap-first"
                semanticLabel: "Đầu"
                onActivated: root.firstCount++
                Rectangle { implicitWidth: 80; implicitHeight: 40; color: "#335" }
            }
            DetailTappable {
                objectName: "tap-none"
                semanticLabel: "Không"
                Rectangle { implicitWidth: 80; implicitHeight: 40; color: "#533" }
            }
            DetailButton {
                objectName: "tap-last"
                label: "Cuối"
                selected: true
                actionable: root.lastActionable
                onActivated: root.lastCount++
            }
        }
        ExpandableDescription {
            objectName: "desc-short"
            width: parent.width
            text: root.shortText
            collapsedLines: 3
        }
        ExpandableDescription {
            objectName: "desc-long"
            width: parent.width
            text: root.longText
            collapsedLines: 3
        }
        ExpandableDescription {
            objectName: "desc-blank"
            width: parent.width
            text: "   \n  "
        }
        EpisodeRangeSelector {
            objectName: "ranges"
            caption: "Phần"
            labels: ["1-50", "51-100", "101-120"]
            selectedIndex: 9
        }
    }

    Flickable {
        objectName: "reveal-list"
        x: 420
        y: 20
        width: 300
        height: 300
        clip: true
        contentHeight: rows.height
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: 20
                Rectangle {
                    required property int index
                    objectName: "reveal-row-" + index
                    width: 300
                    height: 100
                    color: index % 2 ? "#224" : "#242"
                    Loader {
                        anchors.fill: parent
                        active: root.revealRow === parent.index
                        sourceComponent: RevealPlayingEpisode { objectName: "reveal-item" }
                    }
                }
            }
        }
    }
}
