import QtQuick
import Korvanta

// The TV home's notice over lists from the stored copy; announced as it appears.
Rectangle {
    id: root
    objectName: "tv-home-stale"

    readonly property string boldText: "Đang xem dữ liệu cũ"
    readonly property string restText: " · Không có mạng. Phim đã tải vẫn xem được, có mạng lại sẽ tự cập nhật."

    implicitHeight: Math.max(56, label.implicitHeight + 24)
    radius: 14
    color: Theme.errorContainer

    Accessible.role: Accessible.AlertMessage
    Accessible.name: boldText + restText

    KxIcon {
        id: icon
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        svg: KxIcons.wifiOff
        color: Theme.onErrorContainer
    }
    // Our own fixed text: the bold lead-in is the only markup.
    Text {
        id: label
        objectName: "tv-home-stale-text"
        anchors.left: icon.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.StyledText
        text: "<b>" + root.boldText + "</b>" + root.restText
        color: Theme.onErrorContainer
        font.family: Theme.fontFamily
        font.pixelSize: 18
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
