import QtQuick
import Korvanta

// The gold button that plays the latest episode.
FreeHdTap {
    id: root
    objectName: "freehd-play-latest"

    property string label: ""
    property bool desktop: false

    radius: 12
    semanticLabel: label
    implicitWidth: playRow.implicitWidth + 40
    implicitHeight: desktop ? 46 : 50

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "#E9C04F"
        Row {
            id: playRow
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            spacing: 8
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.play
                size: 18
                color: "#1A1405"
            }
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, root.width - 24 - 26)
                text: root.label
                maximumLineCount: 1
                elide: Text.ElideRight
                style: FreeHdText.style(15, "#1A1405", 0, Font.Bold)
            }
        }
    }
}
