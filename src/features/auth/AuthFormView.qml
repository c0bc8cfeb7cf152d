import QtQuick
import Korvanta

// The sign-in and registration form in its three layouts: the phone page, the desktop
// page with the brand panel, and on TV the TV sign-in page. The typed texts live in the
// state, so they survive a change of layout.
Item {
    id: root
    objectName: "auth-form-view"

    property int initialMode: AuthFormViewState.Login
    property url tvPage
    property var tvPageProperties: ({})
    readonly property AuthFormViewState formState: viewState

    AuthFormViewState {
        id: viewState
        view: root
        mode: root.initialMode
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component { AuthFormPhonePage { formState: viewState } }
        desktop: Component { AuthFormDesktopPage { formState: viewState } }
        tv: Component {
            Loader {
                objectName: "auth-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.tvPage.toString() !== "")
                        setSource(root.tvPage, root.tvPageProperties)
                    forceActiveFocus()
                }
            }
        }
    }
}
