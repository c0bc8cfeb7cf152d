import QtQuick
import Korvanta

// The offline notice over content from the stored copy; announced as it appears.
Rectangle {
    id: root
    objectName: "home-offline-strip"

    implicitHeight: 44
    color: Theme.errorContainer

    Accessible.role: Accessible.AlertMessage
    Accessible.name: label.text

    KxIcon {
        id: icon
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        svg: KxIcons.wifiOff
        color: Theme.onErrorContainer
    }
    KxText {
        id: label
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: "Không có mạng · chỉ xem được phim đã tải"
        style: KxTextStyles.itemMeta
        color: Theme.onErrorContainer
        elide: Text.ElideRight
    }
}
