import QtQuick
import Korvanta

// The update page: the installed version, this visit's check and the card of a newer
// release, and "Kiểm tra cập nhật". Desktop: back and a page title above a column of at most
// 560; phone and TV: the top bar above a column of at most 520.
Rectangle {
    id: page
    objectName: "app-update-screen"

    readonly property bool desktop: FormFactor.layout === FormFactor.Desktop
    // A remote needs a control to start from: the card's button, else the check.
    readonly property bool tv: FormFactor.layout === FormFactor.Tv
    readonly property AppUpdateScreenState screen: screenState

    color: Theme.background

    AppUpdateScreenState {
        id: screenState
    }

    KxTopBar {
        id: topBar
        objectName: "update-top-bar"
        visible: !page.desktop
        width: parent.width
        title: "Cập nhật ứng dụng"
        onBack: screenState.goBack(page)
    }

    Flickable {
        id: scroller
        anchors.top: page.desktop ? parent.top : topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 48
        clip: true

        Column {
            id: column
            width: Math.min(page.desktop ? 560 : 520, scroller.width - 40)
            x: (scroller.width - width) / 2
            y: 24
            spacing: 16

            // Back as on the neighbouring pages: there is no top bar here.
            Row {
                visible: page.desktop
                spacing: 12
                KxIconButton {
                    id: desktopBack
                    objectName: "update-back"
                    size: 40
                    radius: 10
                    icon: KxIcons.back
                    label: "Quay lại"
                    onPressed: screenState.goBack(page)
                }
                KxText {
                    objectName: "update-page-title"
                    anchors.verticalCenter: desktopBack.verticalCenter
                    style: KxTextStyles.sized(KxTextStyles.pageHeading, 24)
                    font.weight: Font.ExtraBold
                    color: Theme.textLight
                    text: "Cập nhật ứng dụng"
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }

            Rectangle {
                objectName: "update-version-tile"
                width: parent.width
                height: 56
                radius: 12
                color: Theme.surface
                KxText {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    style: KxTextStyles.sized(KxTextStyles.body, 14)
                    color: Theme.textLight
                    text: "Phiên bản đang cài"
                }
                KxText {
                    objectName: "update-installed-version"
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    style: KxTextStyles.sized(KxTextStyles.body, 14)
                    font.weight: Font.Bold
                    color: Theme.gold
                    text: screenState.versionText
                }
            }

            Rectangle {
                objectName: "update-notice"
                visible: screenState.noticeText !== ""
                width: parent.width
                height: Math.max(52, noticeText.implicitHeight + 28)
                radius: 12
                color: Theme.surfaceLow
                Item {
                    id: noticeMark
                    x: 16
                    width: 22
                    height: 22
                    anchors.verticalCenter: parent.verticalCenter
                    KxSpinner {
                        objectName: "update-notice-spinner"
                        anchors.fill: parent
                        visible: screenState.status === AppUpdateScreenState.Checking
                        color: Theme.gold
                        semanticsLabel: "Đang tải"
                    }
                    KxIcon {
                        anchors.centerIn: parent
                        visible: screenState.status !== AppUpdateScreenState.Checking
                        svg: KxIcons.check
                        size: 20
                        color: Theme.green
                    }
                }
                KxText {
                    id: noticeText
                    objectName: "update-notice-text"
                    anchors.left: noticeMark.right
                    anchors.leftMargin: 12
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.WordWrap
                    style: KxTextStyles.sized(KxTextStyles.body, 14)
                    color: Theme.textLight
                    text: screenState.noticeText
                    // Read out as it changes: "checking", then the answer.
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                }
            }

            // Not in a loader: a loader is a focus scope, and the arrows could not leave
            // the card for "Kiểm tra cập nhật".
            UpdateCard {
                visible: screenState.status === AppUpdateScreenState.Card
                width: column.width
                primaryAutofocus: page.tv
                release: screenState.release
                skipAction: screenState.offersSkip ? (() => screenState.skip()) : null
            }

            KxErrorState {
                objectName: "update-failure"
                visible: screenState.status === AppUpdateScreenState.Failed
                width: parent.width
                title: screenState.failureTitle
                message: screenState.failureMessage
                icon: screenState.failureNoNetwork ? KxIcons.wifiOff : ""
                retryLabel: "Thử lại"
                onRetry: screenState.check()
            }

            KxOutlineButton {
                objectName: "update-check"
                expand: true
                label: "Kiểm tra cập nhật"
                semanticsLabel: label
                enabled: screenState.checkEnabled
                loading: screenState.checkBusy
                autofocus: page.tv && screenState.status !== AppUpdateScreenState.Card
                onPressed: screenState.check()
            }
        }
    }
}
