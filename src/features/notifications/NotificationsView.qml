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

    // Mark-all turns off while it runs and stays off once all is read: the focus it held
    // goes on to the first notification in view, which then reads as read, and the
    // outcome is told.
    function markAllRead(hadFocus) {
        if (hadFocus) {
            for (let i = 0; i < scroll.count; ++i) {
                const tile = scroll.itemAtIndex(i)
                if (tile && tile.visible && tile.y + tile.height > scroll.contentY) {
                    tile.forceActiveFocus(Qt.TabFocusReason)
                    break
                }
            }
        }
        root.centre.markAllRead()
    }

    component MarkAllButton: KxTextButton {
        required property NotificationsScreenState centreState
        objectName: "notifications-mark-all"
        label: "Đánh dấu đã đọc"
        height: 36
        enabled: centreState.markAllEnabled
    }

    KxAnnouncement {
        objectName: "notifications-mark-all-told"
        text: root.centre.markAllTold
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
            onPressed: root.markAllRead(activeFocus)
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
                onPressed: root.markAllRead(activeFocus)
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

            // Only the tiles near the view exist: a long list scrolls as fast as a short one.
            ListView {
                id: scroll
                objectName: "notifications-scroll"
                visible: root.body === "list" || root.body === "empty"
                anchors.fill: parent
                readonly property real side: root.desktop ? 0 : 16
                leftMargin: side
                rightMargin: side
                spacing: 8
                // Always scrollable: the pull works on a short list too.
                flickableDirection: Flickable.VerticalFlick
                clip: true
                // Tab goes down the notifications, then to the preferences link.
                KxReadingOrder { view: scroll }

                function check() {
                    if (visible)
                        root.centre.scrolled(contentY - originY, Math.max(0, contentHeight - height))
                }
                onContentYChanged: check()
                onContentHeightChanged: Qt.callLater(check)

                model: root.centre.items
                delegate: NotificationTile {
                    required property int index
                    width: scroll.width - 2 * scroll.side
                    desktop: root.desktop
                    onOpen: root.centre.openItem(index)
                }
                // The gaps above and below the list are the header's and the footer's, so
                // that the list rests at its origin (a pull starts from there).
                header: Column {
                    width: scroll.width - 2 * scroll.side
                    spacing: 8
                    topPadding: 8
                    bottomPadding: root.body === "empty" ? 8 : 0
                    Item {
                        visible: root.body === "empty"
                        width: parent.width
                        height: visible ? 80 : 0
                    }
                    KxEmptyState {
                        objectName: "notifications-empty"
                        visible: root.body === "empty"
                        width: parent.width
                        layout: root.layout
                        icon: KxIcons.bell
                        title: "Chưa có thông báo"
                        message: "Tin mới về phim và tài khoản sẽ hiện ở đây."
                    }
                }
                footer: Column {
                    width: scroll.width - 2 * scroll.side
                    topPadding: scroll.count > 0 ? 8 : 0
                    bottomPadding: 24
                    spacing: 8
                    Item {
                        objectName: "notifications-footer"
                        visible: root.body === "list"
                        width: parent.width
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
                        width: parent.width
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
