import QtQuick
import Korvanta

// "/quen-mat-khau": the forgotten-password wizard on phone and desktop (at most 420 wide
// there); on TV a page that sends the user to another device.
FocusScope {
    id: root
    objectName: "forgot-password-screen"

    property string screen
    property url tvPage
    property var tvPageProperties: ({})
    readonly property ForgotPasswordState wizard: wizardState

    ForgotPasswordState {
        id: wizardState
        view: root
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component { ForgotPasswordPage { wizard: wizardState } }
        desktop: Component { ForgotPasswordPage { wizard: wizardState; maxWidth: 420 } }
        tv: Component { TvForgotPasswordInfo {} }
    }
}
