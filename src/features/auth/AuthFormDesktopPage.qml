import QtQuick
import Korvanta

// The desktop page of the sign-in form: the brand panel beside the form column from 840
// wide, above it when narrower; a round back button in the top-left corner.
AuthBackScope {
    id: root
    objectName: "auth-form-desktop"

    required property AuthFormViewState formState
    readonly property bool sideBySide: formState.brandBesideForm(width)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    AuthBrandPanel {
        id: sidePanel
        visible: root.sideBySide
        width: root.width / 2
        height: root.height
    }

    Flickable {
        id: flick
        objectName: "auth-form-desktop-scroll"
        x: root.sideBySide ? root.width / 2 : 0
        width: root.sideBySide ? root.width / 2 : root.width
        height: root.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        contentWidth: width
        contentHeight: Math.max(height, stack.implicitHeight)

        Column {
            id: stack
            width: flick.width
            topPadding: root.sideBySide ? Math.max(32, (flick.height - formColumn.implicitHeight) / 2) : 0
            bottomPadding: 32
            spacing: 32

            AuthBrandPanel {
                objectName: "auth-brand-panel-top"
                visible: !root.sideBySide
                width: parent.width
                height: Math.max(360, implicitHeight)
            }

            Column {
                id: formColumn
                objectName: "auth-form-column"
                width: Math.min(400, flick.width - 48)
                x: (flick.width - width) / 2
                spacing: 16

                KxText {
                    objectName: "auth-heading"
                    width: parent.width
                    text: root.formState.desktopHeading
                    style: AuthText.headingDesktop
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                Flow {
                    width: parent.width
                    KxText {
                        text: root.formState.desktopLead
                        style: AuthText.body
                    }
                    AuthInlineLink {
                        objectName: "auth-switch-mode"
                        text: root.formState.switchLinkLabel
                        active: !root.formState.form.busy
                        onActivated: root.formState.switchMode()
                    }
                }

                AuthSignedOutNotice {
                    width: parent.width
                    visible: root.formState.signedOutNotice !== ""
                    message: root.formState.signedOutNotice
                }

                AuthFormFields {
                    width: parent.width
                    formState: root.formState
                    fieldHeight: 48
                    submitHeight: 50
                }

                SupportLinks {
                    visible: root.formState.isLogin && shown
                    height: visible ? implicitHeight : 0
                    title: "Cần giúp đăng nhập? Nhắn nhóm hỗ trợ:"
                }
            }
        }
    }

    KxIconButton {
        objectName: "auth-back"
        x: 16
        y: 16
        icon: KxIcons.back
        label: "Quay lại"
        background: Theme.surface
        onPressed: root.formState.leave()
    }
}
