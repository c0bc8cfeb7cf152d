import QtQuick
import Korvanta

// The notification centre on TV: the header of TV buttons, then the body in a
// TvInitialFocus per status and emptiness (one Component each), so a new kind of body
// places the first focus again while more pages and arrivals keep it. An empty centre
// moves the focus to "Chọn loại thông báo" once each time it becomes empty.
Rectangle {
    id: root
    objectName: "tv-notifications-view"
    color: "#0A0F0C"

    required property NotificationsScreenState centre

    Component.onCompleted: centre.open()

    Connections {
        target: root.centre
        function onChanged() {
            if (root.centre.claimEmptyFocus())
                root.centre.focusAfterFrame(prefsButton)
        }
    }

    Row {
        id: header
        x: 46
        y: 44
        height: 56
        spacing: 18

        KxTvButton {
            objectName: "tv-noti-back"
            icon: KxIcons.back
            semanticsLabel: "Quay lại"
            onPressed: root.centre.back()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Thông báo"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 30
            font.weight: 800
            color: Theme.cream
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        KxTvButton {
            objectName: "tv-noti-mark-all"
            icon: KxIcons.check
            label: "Đánh dấu đã đọc tất cả"
            semanticsLabel: label
            enabled: root.centre.markAllEnabled
            opacity: enabled ? 1 : 0.45
            onPressed: root.centre.markAllRead()
        }
        KxTvButton {
            id: prefsButton
            objectName: "tv-noti-prefs"
            icon: KxIcons.bell
            label: "Chọn loại thông báo"
            semanticsLabel: label
            onPressed: root.centre.openPrefs(true)
        }
    }

    Loader {
        id: body
        objectName: "tv-noti-body"
        x: 46
        y: header.y + header.height + 24
        width: parent.width - 92
        height: parent.height - y - 20
        readonly property string key: root.centre.bodyKey
        sourceComponent: key === "error-true" ? errorBody
                       : key === "ready-true" ? emptyBody
                       : key === "ready-false" ? listBody : loadingBody
    }

    Component {
        id: loadingBody
        TvInitialFocus {
            objectName: "tv-noti-focus-loading"
            KxLoadingState {
                objectName: "tv-noti-loading"
                width: parent.width
                variant: KxLoadingVariant.List
                count: 5
                layout: FormFactor.Tv
                label: "Đang tải thông báo"
            }
        }
    }

    Component {
        id: errorBody
        TvInitialFocus {
            objectName: "tv-noti-error"
            KxErrorState {
                objectName: "tv-noti-error-state"
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                title: root.centre.errorTitle
                message: root.centre.errorMessage
                icon: root.centre.errorOffline ? KxIcons.wifiOff : ""
                onRetry: root.centre.refresh()
            }
        }
    }

    Component {
        id: emptyBody
        TvInitialFocus {
            objectName: "tv-noti-focus-empty"
            KxEmptyState {
                objectName: "tv-noti-empty"
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                icon: KxIcons.bell
                title: "Chưa có thông báo"
                message: "Tin mới về phim và tài khoản sẽ hiện ở đây."
            }
        }
    }

    Component {
        id: listBody
        TvInitialFocus {
            objectName: "tv-noti-focus-list"
            ListView {
                id: list
                objectName: "tv-noti-list"
                anchors.fill: parent
                clip: false
                spacing: 12
                cacheBuffer: 600
                model: root.centre.items
                onContentYChanged: root.centre.scrolled(contentY - originY, contentHeight - height, 400)
                footer: Item {
                    objectName: "tv-noti-more"
                    visible: root.centre.loadingMore
                    width: list.width
                    height: visible ? 72 : 0
                    KxSpinner {
                        anchors.centerIn: parent
                        visible: parent.visible
                        size: 28
                        semanticsLabel: "Đang tải"
                    }
                }
                delegate: TvNotificationTile {
                    required property int index
                    width: list.width
                    autofocus: index === 0
                    onTileFocusedChanged: if (tileFocused) list.positionViewAtIndex(index, ListView.Contain)
                    onOpen: root.centre.openItem(index)
                }
            }
        }
    }
}
