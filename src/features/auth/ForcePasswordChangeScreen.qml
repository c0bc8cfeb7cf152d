import QtQuick
import Korvanta

// The forced password change: the temporary password is replaced through the
// change-password form, or the user signs out. On TV, where no password can be typed,
// the account is checked again once changed elsewhere.
FocusScope {
    id: root
    objectName: "force-password-change-screen"

    property string screen: "ForcePasswordChangeScreen"

    ForcePasswordChangeState {
        id: step
        view: root
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component { ForcePasswordChangePage { desktop: false } }
        desktop: Component { ForcePasswordChangePage { desktop: true } }
        tv: tvPage
    }

    component ForcePasswordChangePage: AuthPage {
        id: page
        property bool desktop: false

        gap: 18
        maxWidth: desktop ? 460 : 0
        footer: Component {
            Item {
                implicitHeight: 36
                KxTextButton {
                    objectName: "force-pw-logout"
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: 36
                    padding: 10
                    label: "Đăng xuất"
                    colors: KxButtonColorSets.make({ foreground: Theme.textMuted, activeForeground: Theme.cream })
                    enabled: !step.busy
                    onPressed: step.logout()
                }
            }
        }

        Item {
            height: 56
            Rectangle {
                width: 56
                height: 56
                radius: 16
                color: Theme.goldContainer
                KxIcon {
                    anchors.centerIn: parent
                    svg: AuthIcons.lockKey
                    size: 28
                    color: Theme.gold
                }
            }
        }
        Column {
            spacing: 8
            KxText {
                objectName: "force-pw-heading"
                width: parent.width
                text: "Đặt mật khẩu mới"
                style: page.desktop ? AuthText.headingDesktop : AuthText.headingBold
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KxText {
                width: parent.width
                text: "Quản trị viên vừa đặt mật khẩu tạm cho tài khoản này. Hãy đặt mật khẩu mới để tiếp tục dùng app. \"Mật khẩu hiện tại\" là mật khẩu tạm bạn vừa dùng để đăng nhập."
                style: AuthText.body155
                wrapMode: Text.Wrap
            }
        }
        ChangePasswordForm {
            objectName: "force-pw-form"
            withConfirm: true
            formStyle: page.desktop ? AccountFormStyle.desktopStyle : AccountFormStyle.phone
        }
        SupportLinks {
            title: "Không nhớ mật khẩu tạm? Nhắn nhóm hỗ trợ để quản trị đặt lại."
            card: true
        }
    }

    Component {
        id: tvPage
        TvScaledCanvas {
            Rectangle {
                anchors.fill: parent
                color: Theme.background

                FocusScope {
                    anchors.fill: parent
                    focus: true
                    Keys.onPressed: (event) => {
                        event.accepted = event.key === Qt.Key_Left || event.key === Qt.Key_Right
                                         || event.key === Qt.Key_Up || event.key === Qt.Key_Down
                    }

                    KxFocusGroup {
                        anchors.fill: parent

                        Column {
                            id: tvColumn
                            objectName: "force-pw-tv-column"
                            width: Math.min(900, parent.width - 2 * 48)
                            x: (parent.width - width) / 2
                            y: Math.max(48, (parent.height - implicitHeight) / 2)
                            spacing: 20

                            Rectangle {
                                width: 80
                                height: 80
                                radius: 22
                                color: Theme.goldContainer
                                KxIcon {
                                    anchors.centerIn: parent
                                    svg: AuthIcons.lockKey
                                    size: 44
                                    color: Theme.gold
                                }
                            }
                            KxText {
                                width: parent.width
                                text: "Cần đổi mật khẩu"
                                style: KxTextStyles.sized(KxTextStyles.pageHeading, 34).weighted(800)
                                wrapMode: Text.Wrap
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            KxText {
                                width: parent.width
                                text: "Quản trị viên vừa đặt mật khẩu tạm cho tài khoản này. TV không đổi được mật khẩu: hãy mở app KORVANTA trên điện thoại hoặc máy tính, đăng nhập bằng mật khẩu tạm và đặt mật khẩu mới. Xong thì chọn \"Tôi đã đổi, kiểm tra lại\"."
                                style: KxTextStyles.sized(KxTextStyles.body, 20)
                                wrapMode: Text.Wrap
                            }
                            KxText {
                                objectName: "force-pw-notice"
                                width: parent.width
                                visible: step.tvNotice !== ""
                                text: step.tvNotice
                                style: KxTextStyles.sized(KxTextStyles.body, 18).weighted(600)
                                color: Theme.goldLight
                                wrapMode: Text.Wrap
                                Accessible.role: Accessible.AlertMessage
                                Accessible.name: text
                            }
                            TvActions {
                                width: parent.width

                                KxTvButton {
                                    objectName: "force-pw-recheck"
                                    label: "Tôi đã đổi, kiểm tra lại"
                                    focus: true
                                    autofocus: true
                                    enabled: !step.busy
                                    onPressed: step.recheck()
                                }
                                KxTvButton {
                                    objectName: "force-pw-logout"
                                    label: "Đăng xuất"
                                    enabled: !step.busy
                                    onPressed: step.logout()
                                }
                            }
                            SupportLinks {
                                title: "Không nhớ mật khẩu tạm? Nhắn nhóm hỗ trợ:"
                                card: true
                            }
                        }
                    }
                }
            }
        }
    }
}
