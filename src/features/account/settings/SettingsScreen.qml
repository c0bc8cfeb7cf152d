import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// "/cai-dat": the settings page. Phone: the top bar "Cài đặt" over the scrolling body;
// desktop: the body in a centred column at most 720 wide under a back button and the
// title; TV: the route's TV page.
Item {
    id: root
    objectName: "settings-screen"

    property url tvPage
    property var tvPageProperties: ({})

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            Rectangle {
                id: phonePage
                objectName: "settings-phone"
                color: Theme.background
                SettingsBodyState { id: phoneState }
                Component.onCompleted: phoneState.open(phonePage)

                KxTopBar {
                    id: bar
                    width: parent.width
                    title: "Cài đặt"
                    onBack: phoneState.back()
                }
                Flickable {
                    objectName: "settings-scroll"
                    anchors.top: bar.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    contentHeight: phoneBody.implicitHeight + 40
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    SettingsBody {
                        id: phoneBody
                        x: 16
                        y: 8
                        width: parent.width - 32
                        bodyState: phoneState
                    }
                }
            }
        }
        desktop: Component {
            AccountDesktopPage {
                id: desktopPage
                objectName: "settings-desktop"
                title: "Cài đặt"
                maxWidth: 720
                SettingsBodyState { id: desktopState }
                Component.onCompleted: desktopState.open(desktopPage)
                SettingsBody { bodyState: desktopState }
            }
        }
        tv: Component {
            Loader {
                objectName: "settings-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.tvPage.toString() !== "")
                        setSource(root.tvPage, root.tvPageProperties)
                }
            }
        }
    }
}
