import QtQuick
import Korvanta

// "Có audio" on the TV story pages: never cut.
Rectangle {
    objectName: "tv-story-audio-badge"
    implicitWidth: badgeRow.implicitWidth + 16
    implicitHeight: badgeRow.implicitHeight + 6
    radius: 6
    color: "#2A2611"
    border.color: "#6B5A1E"
    Row {
        id: badgeRow
        anchors.centerIn: parent
        spacing: 5
        StorySpeakerMark { size: 16; anchors.verticalCenter: parent.verticalCenter }
        KxText { text: "Có audio"; style: StoryText.tv(16, Theme.gold, 0, Font.DemiBold); anchors.verticalCenter: parent.verticalCenter }
    }
}
