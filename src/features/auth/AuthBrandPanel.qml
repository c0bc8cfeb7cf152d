import QtQuick
import Korvanta

// The brand beside (or above) the desktop sign-in form: the logo mark and one line about
// the service, centred on a dark panel.
Rectangle {
    id: root
    objectName: "auth-brand-panel"

    readonly property real markSize: Math.max(120, Math.min(300, width * 0.7))

    implicitHeight: column.implicitHeight + 64
    color: Theme.surfaceLow

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(380, root.width - 48)
        spacing: 24

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.markSize + 4
            height: root.markSize + 4
            radius: 30
            color: "transparent"
            border.width: 1
            border.color: Theme.green

            KxLogoMark {
                anchors.centerIn: parent
                size: root.markSize
                radius: 28
                semanticsLabel: "KORVANTA"
            }
        }
        KxText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Phim Trung và anime Nhật bản 4K, thuyết minh, phụ đề Việt. Tải về xem không cần mạng."
            style: KxTextStyles.sized(AuthText.body, 16).spaced(1.6)
            wrapMode: Text.Wrap
        }
    }
}
