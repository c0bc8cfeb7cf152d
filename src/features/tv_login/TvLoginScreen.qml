import QtQuick
import Korvanta

// The page of "/dang-nhap-tv": the TV sign-in on the app's dark background. Back goes
// back, or home when there is nothing to go back to.
AuthBackScope {
    id: root
    objectName: "tv-login-screen"
    focus: true

    Rectangle {
        anchors.fill: parent
        color: Theme.background

        TvLoginView {
            anchors.fill: parent
        }
    }
}
