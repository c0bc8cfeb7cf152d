import QtQuick
import Korvanta

// The page of "/xac-nhan-tv": a signed-in user approves the code a TV shows. Phone and
// TV get the phone frame (top bar, scrolling body); the desktop gets a centred page with
// its own header. While TV sign-in is switched off it shows only a notice.
Rectangle {
    id: root
    objectName: "approve-tv-screen"

    // The route's "code" text; empty when absent.
    property string code: ""
    readonly property QtObject approval: approvalState
    readonly property bool desktop: FormFactor.layout === FormFactor.Desktop

    color: Theme.background

    TvLoginViewState { id: feature }
    ApproveTvState { id: approvalState }
    Component.onCompleted: approvalState.open(root, root.code)

    Loader {
        anchors.fill: parent
        sourceComponent: feature.mode === "disabled" ? disabledFrame : root.desktop ? desktopFrame : phoneFrame
    }

    Component {
        id: disabledFrame
        Item {
            KxTopBar {
                id: disabledBar
                width: parent.width
                title: "Đăng nhập TV"
                onBack: approvalState.goBack()
            }
            KxEmptyState {
                objectName: "approve-tv-disabled"
                anchors.top: disabledBar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                layout: FormFactor.Phone
                title: "Đăng nhập TV chưa sẵn sàng"
                message: "Tính năng này đang tắt. Bạn quay lại sau nhé."
            }
        }
    }

    Component {
        id: phoneFrame
        Item {
            objectName: "approve-tv-phone"
            KxTopBar {
                id: topBar
                objectName: "approve-tv-top-bar"
                width: parent.width
                title: "Đăng nhập TV"
                onBack: approvalState.goBack()
            }
            Flickable {
                id: phoneBody
                anchors.top: topBar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                contentWidth: width
                contentHeight: phoneContent.implicitHeight + 40
                clip: true

                ApproveTvContent {
                    id: phoneContent
                    x: 20
                    y: 20
                    width: phoneBody.width - 40
                    approval: approvalState
                    minHeight: phoneBody.height - 40
                }
            }
        }
    }

    Component {
        id: desktopFrame
        Flickable {
            id: desktopBody
            objectName: "approve-tv-desktop"
            contentWidth: width
            contentHeight: desktopPage.implicitHeight + 80
            clip: true

            Column {
                id: desktopPage
                width: Math.min(1240, desktopBody.width - 64)
                x: (desktopBody.width - width) / 2
                y: 40
                spacing: 32

                Row {
                    spacing: 14
                    KxIconButton {
                        objectName: "approve-tv-back"
                        icon: KxIcons.back
                        label: "Quay lại"
                        background: Theme.surface
                        Accessible.name: "Quay lại"
                        onPressed: approvalState.goBack()
                    }
                    KxText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Đăng nhập TV"
                        style: KxTextStyles.sized(KxTextStyles.pageHeading, 28)
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                }

                ApproveTvContent {
                    width: Math.min(480, desktopPage.width)
                    anchors.horizontalCenter: parent.horizontalCenter
                    approval: approvalState
                    desktop: true
                }
            }
        }
    }
}
