import QtQuick
import Korvanta

// The selected pane's summary: history tiles, favourite posters, notification rows, the
// payments table or device rows, closed by the pane's see-all link.
Column {
    id: root
    objectName: "account-pane-data"

    property AccountDesktopState desktopState
    readonly property int tab: desktopState.tab
    readonly property var rows: desktopState.paneRows
    readonly property var tappable: desktopState.paneTappable

    spacing: 14

    AccountAutoGrid {
        id: history
        objectName: "account-history-grid"
        visible: root.tab === 0
        width: root.width
        desktopState: root.desktopState
        minWidth: 240
        gap: 14
        model: root.tab === 0 ? root.rows : []
        delegate: KxTvFocusable {
            id: tile
            required property int index
            required property var modelData
            objectName: "account-history-tile"
            width: history.tileWidth
            enabled: root.tappable[index] === true
            ringRadius: 14
            semanticsLabel: modelData.title
            // The time left (or "Đã xem hết") drawn under the title.
            Accessible.description: modelData.meta
            onActivate: root.desktopState.openRow(index)

            Rectangle {
                implicitWidth: tile.width
                implicitHeight: image.height + texts.height
                radius: 14
                color: Theme.surface
                clip: true
                KxNetworkImage {
                    id: image
                    width: parent.width
                    height: width * 9 / 16
                    url: tile.modelData.image
                    drawnWidth: 320
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width * tile.modelData.progress
                        height: 4
                        color: Theme.gold
                    }
                }
                Column {
                    id: texts
                    y: image.height
                    x: 12
                    width: parent.width - 24
                    topPadding: 10
                    bottomPadding: 10
                    spacing: 2
                    KxText {
                        width: parent.width
                        text: tile.modelData.title
                        style: KxTextStyles.itemTitle
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    KxText {
                        width: parent.width
                        text: tile.modelData.meta
                        style: KxTextStyles.itemMeta
                        font.pixelSize: 12
                        color: Theme.textMuted
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
    AccountAutoGrid {
        id: favorites
        objectName: "account-favorites-grid"
        visible: root.tab === 1
        width: root.width
        desktopState: root.desktopState
        minWidth: 140
        gap: 16
        model: root.tab === 1 ? root.rows : []
        delegate: KxTvFocusable {
            id: poster
            required property int index
            required property var modelData
            objectName: "account-favorite-tile"
            width: favorites.tileWidth
            enabled: root.tappable[index] === true
            ringRadius: 12
            semanticsLabel: modelData.title
            onActivate: root.desktopState.openRow(index)

            Column {
                width: poster.width
                spacing: 6
                KxNetworkImage {
                    width: poster.width
                    height: width * 3 / 2
                    radius: 12
                    url: poster.modelData.poster
                    drawnWidth: 200
                    semanticsLabel: poster.modelData.title
                }
                KxText {
                    width: poster.width
                    text: poster.modelData.title
                    style: KxTextStyles.itemTitle
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
    Column {
        id: notifications
        objectName: "account-notifications"
        visible: root.tab === 2
        width: root.width
        spacing: 8
        Repeater {
            model: root.tab === 2 ? root.rows : []
            KxTvFocusable {
                id: note
                required property int index
                required property var modelData
                objectName: "account-notification-row"
                width: notifications.width
                enabled: root.tappable[index] === true
                ringRadius: 12
                semanticsLabel: modelData.message
                onActivate: root.desktopState.openRow(index)

                Rectangle {
                    implicitWidth: note.width
                    implicitHeight: message.implicitHeight + 24
                    radius: 12
                    color: note.modelData.read ? "transparent" : Theme.surface
                    KxText {
                        id: message
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: (time.visible ? time.x - 12 : parent.width - 14) - x
                        text: note.modelData.message
                        style: KxTextStyles.body
                        font.pixelSize: 14
                        font.weight: note.modelData.read ? Font.Medium : Font.Bold
                        wrapMode: Text.Wrap
                    }
                    KxText {
                        id: time
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        visible: text !== ""
                        text: note.modelData.time
                        style: KxTextStyles.itemMeta
                        font.pixelSize: 12
                        color: Theme.textMuted
                    }
                }
            }
        }
    }
    AccountPaymentsTable {
        visible: root.tab === 3
        width: root.width
        rows: root.tab === 3 ? root.rows : []
    }
    Column {
        id: devices
        objectName: "account-devices-pane"
        visible: root.tab === 4
        width: root.width
        spacing: 8
        Repeater {
            model: root.tab === 4 ? root.rows : []
            AccountDesktopDeviceRow {
                required property var modelData
                width: devices.width
                device: modelData
            }
        }
    }
    AccountSeeAll {
        width: root.width
        label: ["Xem toàn bộ lịch sử", "Xem tất cả phim yêu thích", "Xem tất cả thông báo", "Xem lịch sử thanh toán",
                "Quản lý thiết bị"][root.tab]
        route: ["/lich-su-xem", "/yeu-thich", "/thong-bao", "/lich-su-thanh-toan", "/thiet-bi"][root.tab]
        onOpen: (route) => root.desktopState.openRoute(route)
    }
}
