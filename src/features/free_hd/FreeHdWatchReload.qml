import QtQuick
import Korvanta

// The outlined "Tải lại player" button; without an episode it takes no tap.
FreeHdTap {
    id: root
    objectName: "freehd-watch-reload"

    property bool available: false
    property bool desktop: false

    enabled: hasAction && available
    radius: 10
    semanticLabel: "Tải lại player"
    implicitWidth: reloadRow.implicitWidth + 24
    implicitHeight: desktop ? 40 : 34

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 1
        border.color: "#2A3A2F"
        Row {
            id: reloadRow
            anchors.centerIn: parent
            spacing: 6
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.refresh
                size: 16
                color: "#C8D0CA"
            }
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Tải lại player"
                style: FreeHdText.style(13, "#C8D0CA", 0, Font.DemiBold)
            }
        }
    }
}
