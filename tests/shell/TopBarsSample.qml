import QtQuick
import Korvanta

// The two page headers: a top bar with its own back action and trailing actions, one
// without, and the home header with an unread count.
Column {
    property int backs: 0
    property int searches: 0
    property int bells: 0
    property alias unreadCount: home.unreadCount

    width: 400
    spacing: 8

    KxHomeTopBar {
        id: home
        objectName: "sample-home-bar"
        width: parent.width
        onSearch: parent.searches += 1
        onNotifications: parent.bells += 1
    }
    KxTopBar {
        objectName: "sample-own-back"
        width: parent.width
        title: "Một tiêu đề rất dài của trang để xem nó bị cắt ở cuối dòng"
        onBack: parent.backs += 1
        KxIconButton {
            objectName: "sample-action"
            icon: KxIcons.settings
            label: "Cài đặt"
            onPressed: {}
        }
    }
    KxTopBar {
        objectName: "sample-router-back"
        width: parent.width
        title: "Cài đặt"
    }
}
