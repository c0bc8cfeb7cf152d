import QtQuick
import Korvanta

// The TV sign-in page on the TV design canvas: a spinner while the configuration first
// loads, a notice while TV sign-in is switched off, else the sign-in flow.
TvScaledCanvas {
    id: root
    objectName: "tv-login-view"

    TvLoginViewState { id: state }

    Rectangle {
        anchors.fill: parent
        color: Theme.background

        Loader {
            anchors.fill: parent
            sourceComponent: state.mode === "loading" ? loadingView
                           : state.mode === "disabled" ? disabledView : flowView
        }
    }

    Component {
        id: loadingView
        Item {
            objectName: "tv-login-loading"
            KxSpinner {
                anchors.centerIn: parent
                size: 40
                color: Theme.gold
                semanticsLabel: "Đang tải"
                Accessible.role: Accessible.Animation
                Accessible.name: semanticsLabel
            }
        }
    }
    Component {
        id: disabledView
        Item {
            objectName: "tv-login-disabled"
            KxStateMessage {
                anchors.fill: parent
                layout: FormFactor.Tv
                icon: KxIcons.lock
                title: "Đăng nhập bằng mã đang tạm tắt"
                message: "Tính năng này sẽ mở lại sớm. Vui lòng thử lại sau."
            }
        }
    }
    Component {
        id: flowView
        TvLoginFlow {}
    }
}
