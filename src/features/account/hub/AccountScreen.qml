import QtQuick
import Korvanta

// "/tai-khoan": the account hub. While no session is at hand, the background with a
// centred spinner; then the phone page, the desktop view opened on history, or the
// route's TV page.
Rectangle {
    id: root
    objectName: "account-screen"

    property string screen: "AccountScreen"
    property url tvPage
    property var tvPageProperties: ({})
    readonly property AccountScreenState screenState: hubState

    color: Theme.background

    AccountScreenState {
        id: hubState
        view: root
    }
    Component.onCompleted: hubState.open()

    KxSpinner {
        objectName: "account-loading"
        anchors.centerIn: parent
        visible: !hubState.hasSession
        size: 28
        color: Theme.gold
        Accessible.role: Accessible.Indicator
        Accessible.name: "Đang tải"
    }

    Loader {
        anchors.fill: parent
        active: hubState.hasSession
        sourceComponent: Component {
            LayoutSwitch {
                phone: Component {
                    AccountPhoneView {}
                }
                desktop: Component {
                    AccountDesktopView {
                        initialTab: 0
                    }
                }
                tv: Component {
                    Loader {
                        objectName: "account-tv-page"
                        focus: true
                        Component.onCompleted: {
                            if (root.tvPage.toString() !== "")
                                setSource(root.tvPage, root.tvPageProperties)
                        }
                    }
                }
            }
        }
    }
}
