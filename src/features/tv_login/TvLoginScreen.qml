import QtQuick
import Korvanta

// The page of "/dang-nhap-tv": the TV sign-in on the app's dark background. Back goes
// back, or home when there is nothing to go back to. The page has no control of its
// own, so the page itself holds the remote's focus: Back reaches it, and a screen
// reader reads where the focus is.
AuthBackScope {
    id: root
    objectName: "tv-login-screen"
    focus: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Pane
    Accessible.name: "Đăng nhập bằng điện thoại"

    Rectangle {
        anchors.fill: parent
        color: Theme.background

        TvLoginView {
            anchors.fill: parent
        }
    }
}
