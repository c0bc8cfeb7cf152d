import QtQuick
import Korvanta

// "/ho-so": the profile page. Phone and desktop show the profile view in their form; TV
// shows the route's TV page.
Rectangle {
    id: root
    objectName: "profile-screen"

    property url tvPage
    property var tvPageProperties: ({})
    readonly property ProfileViewState profileState: profile

    color: Theme.background

    ProfileViewState {
        id: profile
        view: root
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            ProfileView {
                desktop: false
                profileState: profile
                Component.onCompleted: {
                    profile.desktop = false
                    profile.open()
                }
            }
        }
        desktop: Component {
            ProfileView {
                desktop: true
                profileState: profile
                Component.onCompleted: {
                    profile.desktop = true
                    profile.open()
                }
            }
        }
        tv: Component {
            Loader {
                objectName: "profile-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.tvPage.toString() !== "")
                        setSource(root.tvPage, root.tvPageProperties)
                }
            }
        }
    }
}
