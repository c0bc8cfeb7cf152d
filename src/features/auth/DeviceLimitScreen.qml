import QtQuick
import Korvanta

// The device-limit screen: the account's slots and the two ways out of a sign-in that
// would take another device's slot. Without a waiting sign-in, an empty state that
// leads back to the sign-in page.
FocusScope {
    id: root
    objectName: "device-limit-screen"

    property string screen: "DeviceLimitScreen"

    DeviceLimitState {
        id: step
        view: root
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: pagePhone
        desktop: pageDesktop
        tv: pageTv
    }

    Component {
        id: pagePhone
        Loader {
            sourceComponent: step.hasPending ? pendingPage : emptyPage
            property real pageMaxWidth: 0
        }
    }
    Component {
        id: pageDesktop
        Loader {
            sourceComponent: step.hasPending ? pendingPage : emptyPage
            property real pageMaxWidth: 420
        }
    }

    Component {
        id: emptyPage
        AuthBackScope {
            Rectangle {
                anchors.fill: parent
                color: Theme.background
            }
            KxEmptyState {
                objectName: "device-limit-empty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                layout: FormFactor.Phone
                title: "Không còn lần đăng nhập đang chờ"
                message: "Hãy đăng nhập lại."
                icon: AuthIcons.devices
                actionLabel: "Đăng nhập"
                onAction: step.goToSignIn()
            }
        }
    }

    Component {
        id: pendingPage
        AuthPage {
            maxWidth: parent ? parent.pageMaxWidth : 0
            gap: 16
            footer: Component {
                Column {
                    spacing: 10

                    AuthErrorText {
                        width: parent.width
                        visible: step.error !== ""
                        text: step.error
                    }
                    KxPrimaryButton {
                        objectName: "auth-replace-device"
                        width: parent.width
                        expand: true
                        size: KxButtonSize.Large
                        label: step.replaceLabel
                        loading: step.busy
                        onPressed: step.replaceDevice()
                    }
                    KxSecondaryButton {
                        objectName: "auth-cancel"
                        width: parent.width
                        expand: true
                        label: "Hủy, không đăng nhập máy này"
                        enabled: !step.busy
                        onPressed: step.cancel()
                    }
                }
            }

            Item {
                implicitHeight: 56
                height: 56
                Rectangle {
                    width: 56
                    height: 56
                    radius: 16
                    color: Theme.goldContainer
                    KxIcon {
                        anchors.centerIn: parent
                        svg: AuthIcons.devices
                        size: 28
                        color: Theme.gold
                    }
                }
            }
            Column {
                spacing: 8
                KxText {
                    objectName: "device-limit-heading"
                    width: parent.width
                    text: step.heading
                    style: AuthText.headingBold
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                KxText {
                    objectName: "device-limit-explanation"
                    width: parent.width
                    text: step.explanation
                    style: AuthText.body155
                    wrapMode: Text.Wrap
                }
            }
            DeviceSlotList {
                rows: step.slotRows
            }
        }
    }

    Component {
        id: pageTv
        TvAuthShell {
            title: step.hasPending ? step.heading : "Không còn lần đăng nhập đang chờ"
            message: step.hasPending ? step.tvMessage : "Hãy đăng nhập lại."
            icon: AuthIcons.devices
            error: step.hasPending ? step.error : ""
            extraContent: step.hasPending ? tvSlots : null

            KxTvButton {
                objectName: "auth-tv-login"
                visible: !step.hasPending
                label: "Đăng nhập"
                focus: !step.hasPending
                autofocus: !step.hasPending
                onPressed: step.goToSignIn()
            }
            KxTvButton {
                objectName: "auth-replace-device"
                visible: step.hasPending
                focus: step.hasPending
                autofocus: step.hasPending
                label: step.busy ? "Đang xử lý…" : step.replaceLabel
                semanticsLabel: label
                enabled: !step.busy
                onPressed: step.replaceDevice()
            }
            KxTvButton {
                objectName: "auth-cancel"
                visible: step.hasPending
                label: "Hủy, không đăng nhập máy này"
                enabled: !step.busy
                onPressed: step.cancel()
            }
        }
    }

    Component {
        id: tvSlots
        DeviceSlotList {
            rows: step.slotRows
            tv: true
        }
    }
}
