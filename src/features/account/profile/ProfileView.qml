import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The profile page's body: the skeleton while the session loads, the offline state for a
// user without an id, else the avatar and the name and e-mail fields. On the phone one
// scrolling column under the "Hồ sơ" bar with the change-password form and the security
// link; on desktop the account page frame with the avatar beside the form from 704 wide.
Item {
    id: root

    property bool desktop: false
    property ProfileViewState profileState
    readonly property accountFormLook formStyle: AccountFormStyle.of(desktop)
    readonly property string bodyView: profileState ? profileState.bodyView : "loading"

    Loader {
        anchors.fill: parent
        sourceComponent: root.desktop ? desktopBody : phoneBody
    }

    // The avatar, its button and its error, centred.
    component AvatarBlock: Column {
        id: block
        property ProfileViewState profileState
        spacing: 10
        ProfileAvatar {
            anchors.horizontalCenter: parent.horizontalCenter
            initials: block.profileState.initials
            avatarUrl: block.profileState.avatarUrl
            previewSource: block.profileState.previewSource
            busy: block.profileState.avatarBusy && block.profileState.hasPreview
        }
        ChangeAvatarButton {
            anchors.horizontalCenter: parent.horizontalCenter
            busy: block.profileState.avatarBusy
            onPressed: block.profileState.changeAvatar()
        }
        KxText {
            objectName: "profile-avatar-error"
            width: parent.width
            visible: block.profileState.avatarError !== ""
            text: block.profileState.avatarError
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            style: KxTextStyles.body
            font.pixelSize: 13
            color: Theme.coral
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }

    // The display-name field; filled by the state, never by a binding, so typing stays.
    component NameField: AccountField {
        id: nameField
        property ProfileViewState profileState
        label: "Tên hiển thị (hiện ở bình luận)"
        fieldKey: "profile-name"
        errorText: nameField.profileState.nameError
        textInputAction: Qt.EnterKeyDone
        maxLength: 80
        enabled: !nameField.profileState.saving
        onChanged: (text) => nameField.profileState.edited(text)
        onSubmitted: nameField.profileState.save()
        Component.onCompleted: text = nameField.profileState.fieldText
        Connections {
            target: nameField.profileState
            function onFieldTextReplaced(text) {
                nameField.text = text
                nameField.field.input.cursorPosition = text.length
            }
            function onFieldBlurRequested() {
                nameField.field.input.focus = false
            }
        }
    }

    component SaveButton: KxButtonBase {
        id: saveButton
        property ProfileViewState profileState
        objectName: "profile-save"
        label: "Lưu"
        semanticsLabel: "Lưu tên hiển thị"
        loading: saveButton.profileState.saving
        enabled: saveButton.profileState.canSave
        colors: KxButtonColorSets.primary
        fontWeight: 700
        onPressed: saveButton.profileState.save()
    }

    component Offline: KxErrorState {
        id: offlineState
        property ProfileViewState profileState
        objectName: "profile-offline"
        height: visible ? implicitHeight : 0
        icon: KxIcons.wifiOff
        title: "Bạn đang ngoại tuyến"
        message: "Kết nối mạng để xem và sửa hồ sơ."
        onRetry: offlineState.profileState.retry()
    }

    Component {
        id: phoneBody
        Rectangle {
            objectName: "profile-phone-view"
            color: Theme.background

            KxTopBar {
                id: topBar
                width: parent.width
                title: "Hồ sơ"
                onBack: root.profileState.back()
                SaveButton {
                    profileState: root.profileState
                    size: KxButtonSize.Small
                }
            }
            Flickable {
                id: scroller
                objectName: "profile-scroller"
                anchors.top: topBar.bottom
                anchors.bottom: parent.bottom
                width: parent.width
                contentHeight: phoneColumn.height + 10 + 24
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                ProfileSkeleton {
                    x: 16
                    y: 10
                    width: scroller.width - 32
                    visible: root.bodyView === "loading"
                }
                Offline {
                    profileState: root.profileState
                    layout: FormFactor.Phone
                    x: 16
                    y: 10
                    width: scroller.width - 32
                    visible: root.bodyView === "offline"
                }
                Column {
                    id: phoneColumn
                    objectName: "profile-content"
                    x: 16
                    y: 10
                    width: scroller.width - 32
                    spacing: 18
                    visible: root.bodyView === "content"

                    AvatarBlock { width: parent.width; profileState: root.profileState }
                    NameField { width: parent.width; profileState: root.profileState; formStyle: root.formStyle }
                    ReadOnlyField { width: parent.width; value: root.profileState.email }
                    ChangePasswordForm {
                        width: parent.width
                        formStyle: root.formStyle
                        withConfirm: false
                    }
                    ProfileLinkRow {
                        objectName: "profile-security-link"
                        width: parent.width
                        label: "Đổi câu hỏi bí mật"
                        onOpen: root.profileState.openSecurity()
                    }
                }
            }
        }
    }

    Component {
        id: desktopBody
        AccountDesktopPage {
            objectName: "profile-desktop-view"
            title: "Hồ sơ"
            maxWidth: 1240

            Item {
                id: desktopHolder
                readonly property bool sideBySide: width >= 704
                height: root.bodyView === "content" ? desktopContent.height
                      : root.bodyView === "offline" ? offline.height : skeleton.height

                ProfileSkeleton {
                    id: skeleton
                    width: parent.width
                    desktop: true
                    visible: root.bodyView === "loading"
                }
                Offline {
                    id: offline
                    profileState: root.profileState
                    layout: FormFactor.Desktop
                    width: parent.width
                    visible: root.bodyView === "offline"
                }
                Grid {
                    id: desktopContent
                    objectName: "profile-content"
                    visible: root.bodyView === "content"
                    columns: desktopHolder.sideBySide ? 2 : 1
                    columnSpacing: 24
                    rowSpacing: 24

                    AvatarBlock {
                        objectName: "profile-avatar-block"
                        profileState: root.profileState
                        width: desktopHolder.sideBySide ? 300 : desktopHolder.width
                    }
                    Column {
                        objectName: "profile-form-column"
                        width: desktopHolder.sideBySide ? Math.min(560, desktopHolder.width - 324)
                                                        : Math.min(560, desktopHolder.width)
                        spacing: 18

                        NameField { width: parent.width; profileState: root.profileState; formStyle: root.formStyle }
                        ReadOnlyField { width: parent.width; value: root.profileState.email }
                        Item {
                            width: parent.width
                            height: desktopSave.height
                            SaveButton {
                                id: desktopSave
                                profileState: root.profileState
                                anchors.right: parent.right
                                size: KxButtonSize.Medium
                            }
                        }
                        ProfileLinkRow {
                            objectName: "profile-security-link"
                            width: parent.width
                            label: "Đổi mật khẩu, câu hỏi bí mật"
                            onOpen: root.profileState.openSecurity()
                        }
                    }
                }
            }
        }
    }
}
