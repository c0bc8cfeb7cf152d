import QtQuick
import Korvanta

// The link to the service's own 4K edition of the title.
Rectangle {
    id: root
    objectName: "freehd-4k-box"

    property bool desktop: false
    signal open()

    implicitHeight: content.implicitHeight + 28
    radius: 14
    border.width: 1
    border.color: "#6B5A1E"
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#2A2611" }
        GradientStop { position: 1; color: "#141C17" }
    }

    Flow {
        id: content
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 12
        Row {
            spacing: 12
            width: root.desktop ? Math.min(implicitWidth, content.width) : content.width
            FreeHd4kMark {
                size: root.desktop ? 48 : 44
                radius: root.desktop ? 13 : 12
                fontSize: root.desktop ? 17 : 16
            }
            Column {
                width: (root.desktop ? Math.min(420, content.width) : content.width) - 60
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                KxText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Có bản 4K, thuyết minh trong app"
                    style: FreeHdText.style(15, "#F4F2ED", 0, Font.Bold)
                }
                KxText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Hình gốc 4K HDR, tải về xem không cần mạng."
                    style: FreeHdText.style(13, "#D2C48E")
                }
            }
        }
        FreeHdTap {
            objectName: "freehd-open-4k"
            radius: 11
            semanticLabel: "Mở phim này trong app"
            width: root.desktop ? outlineRow.implicitWidth + 32 : content.width
            height: 44
            onTap: root.open()
            Rectangle {
                anchors.fill: parent
                radius: 11
                color: "transparent"
                border.width: 1
                border.color: "#E9C04F"
                Row {
                    id: outlineRow
                    anchors.centerIn: parent
                    spacing: 6
                    KxText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Mở phim này trong app"
                        style: FreeHdText.style(14, "#E9C04F", 0, Font.Bold)
                    }
                    KxIcon {
                        visible: !root.desktop
                        anchors.verticalCenter: parent.verticalCenter
                        svg: KxIcons.chevronRight
                        size: 16
                        color: "#E9C04F"
                    }
                }
            }
        }
    }
}
