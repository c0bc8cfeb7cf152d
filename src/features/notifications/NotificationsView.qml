import QtQuick
import Korvanta

// The notification centre on phone and desktop: the header with mark-all, then the
// loading list, the error, or the notifications in a pull-to-refresh with the
// preferences link at the end. The system's permission is asked after the first frame.
Item {
    id: root
    objectName: root.desktop ? "notifications-desktop-view" : "notifications-phone-view"

    required property NotificationsScreenState centre
    property bool desktop: false

    readonly property string body: centre.bodyView
    readonly property int layout: desktop ? FormFactor.Desktop : FormFactor.Phone

    Component.onCompleted: {
        centre.open()
        // Asked once the first frame is drawn, if the page still shows then.
        centre.requestPermission()
    }

    component MarkAllButton: KxTextButton {
        required property NotificationsScreenState centreState
        objectName: "notifications-mark-all"
        label: "Đánh dấu đã đọc"
        height: 36
        enabled: centreState.markAllEnabled
        onPressed: centreState.markAllRead()
    }

    KxTopBar {
        id: topBar
        visible: !root.desktop
        width: parent.width
        height: visible ? implicitHeight : 0
        title: "Thông báo"
        onBack: root.centre.back()
        MarkAllButton {
            centreState: root.centre
        }
    }

    Item {
        id: page
        objectName: "notifications-page"
        width: root.desktop ? Math.min(root.width, 760) : root.width
        x: (root.width - width) / 2
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        readonly property real side: root.desktop ? 32 : 0

        Item {
            id: header
            objectName: "notifications-header"
            visible: root.desktop
            x: page.side
            y: 20
            width: page.width - 2 * page.side
            height: visible ? 56 : 0

            KxIconButton {
                id: homeButton
                objectName: "notifications-home"
                anchors.verticalCenter: parent.verticalCenter
                size: 40
                icon: KxIcons.back
                label: "Về trang chủ"
                onPressed: root.centre.back()
            }
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                x: homeButton.width + 12
                width: markAll.x - x - 12
                style: KxTextStyles.sized(KxTextStyles.pageHeading, 28)
                font.weight: Font.ExtraBold
                text: "Thông báo"
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            MarkAllButton {
                id: markAll
                centreState: root.centre
                anchors.verticalCenter: parent.verticalCenter
                x: parent.width - width
            }
        }

        Item {
            id: content
            x: page.side
            width: page.width - 2 * page.side
            anchors.top: header.bottom
            anchors.topMargin: root.desktop ? 8 : 0
            anchors.bottom: parent.bottom

            KxLoadingState {
                objectName: "notifications-loading"
                visible: root.body === "loading"
                width: parent.width - (root.desktop ? 0 : 32)
                x: root.desktop ? 0 : 16
                y: 8
                variant: KxLoadingVariant.List
                count: 6
                layout: root.layout
                label: "Đang tải thông báo"
            }
            KxErrorState {
                objectName: "notifications-error"
                visible: root.body === "error"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 480)
                layout: root.layout
                title: root.centre.errorTitle
                message: root.centre.errorMessage
                icon: root.centre.errorOffline ? KxIcons.wifiOff : ""
                onRetry: root.centre.refresh()
            }

            Flickable {
                id: scroll
                objectName: "notifications-scroll"
                visible: root.body === "list" || root.body === "empty"
                anchors.fill: parent
                contentWidth: width
                // Always scrollable: the pull works on a short list too.
                contentHeight: Math.max(height + 1, list.y + list.height + 24)
                clip: true

                function check() {
                    if (visible)
                        root.centre.scrolled(contentY - originY, Math.max(0, contentHeight - height))
                }
                onContentYChanged: check()
                onContentHeightChanged: Qt.callLater(check)

                Column {
                    id: list
                    objectName: "notifications-list"
                    x: root.desktop ? 0 : 16
                    y: 8
                    width: scroll.width - 2 * x
                    spacing: 8

                    Item {
                        visible: root.body === "empty"
                        width: list.width
                        height: visible ? 80 : 0
                    }
                    KxEmptyState {
                        objectName: "notifications-empty"
                        visible: root.body === "empty"
                        width: list.width
                        layout: root.layout
                        icon: KxIcons.bell
                        title: "Chưa có thông báo"
                        message: "Tin mới về phim và tài khoản sẽ hiện ở đây."
                    }
                    Repeater {
                        model: root.centre.items
                        NotificationTile {
                            required property int index
                            width: list.width
                            desktop: root.desktop
                            onOpen: root.centre.openItem(index)
                        }
                    }
                    Item {
                        objectName: "notifications-footer"
                        visible: root.body === "list"
                        width: list.width
                        height: visible ? (root.centre.loadingMore ? 48 : 8) : 0
                        KxSpinner {
                            objectName: "notifications-more-spinner"
                            visible: root.centre.loadingMore
                            anchors.centerIn: parent
                            size: 24
                            semanticsLabel: "Đang tải"
                        }
                    }
                    NotificationPrefsLink {
                        width: list.width
                        onOpen: root.centre.openPrefs(false)
                    }
                }
            }
            KxPullToRefresh {
                anchors.fill: scroll
                visible: scroll.visible
                flickable: scroll
                busy: root.centre.refreshing
                onRefresh: root.centre.refresh()
            }
        }
    }
}
