import QtQuick
import Korvanta

// "/dang-nhap": the sign-in form; on TV the TV sign-in by code, whatever the mode.
FocusScope {
    id: root
    objectName: "login-screen"

    property string screen
    // The TV sign-in page the route table builds for the TV layout.
    property url tvPage
    property var tvPageProperties: ({})

    AuthFormView {
        anchors.fill: parent
        initialMode: AuthFormViewState.Login
        tvPage: root.tvPage
        tvPageProperties: root.tvPageProperties
    }
}
