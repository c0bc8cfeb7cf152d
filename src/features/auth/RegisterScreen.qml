import QtQuick
import Korvanta

// "/dang-ky": the sign-in form opened for registering; a TV sends the user to another device.
FocusScope {
    id: root
    objectName: "register-screen"

    property string screen
    property url tvPage
    property var tvPageProperties: ({})

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            AuthFormView {
                initialMode: AuthFormViewState.Register
                tvPage: root.tvPage
                tvPageProperties: root.tvPageProperties
            }
        }
        tv: Component { TvRegisterInfo {} }
    }
}
