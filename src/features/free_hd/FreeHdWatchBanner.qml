import QtQuick
import Korvanta

// The banner to the service's own 4K edition: one tap target.
FreeHdTap {
    id: root
    objectName: "freehd-watch-4k"

    property bool desktop: false

    radius: 14
    semanticLabel: "Xem 4K, thuyết minh, tải về offline: ngay trong app"
    implicitHeight: bannerRow.implicitHeight + 24

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        border.width: 1
        border.color: "#6B5A1E"
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#2A2611" }
            GradientStop { position: 1; color: "#141C17" }
        }
        Row {
            id: bannerRow
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 24
            spacing: 12
            FreeHd4kMark {
                id: mark
                anchors.verticalCenter: parent.verticalCenter
                size: root.desktop ? 44 : 40
                radius: root.desktop ? 12 : 11
                fontSize: root.desktop ? 16 : 15
            }
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - mark.width - end.width - 24
                wrapMode: Text.Wrap
                text: "Xem 4K, thuyết minh, tải về offline: ngay trong app"
                style: FreeHdText.style(14, "#F4F2ED", 0, Font.DemiBold)
            }
            Item {
                id: end
                anchors.verticalCenter: parent.verticalCenter
                width: root.desktop ? openBox.width : 18
                height: root.desktop ? openBox.height : 18
                Rectangle {
                    id: openBox
                    visible: root.desktop
                    width: openText.implicitWidth + 24
                    height: 32
                    radius: 9
                    color: "transparent"
                    border.width: 1
                    border.color: "#E9C04F"
                    KxText {
                        id: openText
                        anchors.centerIn: parent
                        text: "Mở trong app"
                        style: FreeHdText.style(13, "#E9C04F", 0, Font.Bold)
                    }
                }
                KxIcon {
                    visible: !root.desktop
                    svg: KxIcons.chevronRight
                    size: 18
                    color: "#E9C04F"
                }
            }
        }
    }
}
