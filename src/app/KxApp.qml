import QtQuick
import Korvanta

// The root view. Every page, in the shell or full-window, sits inside one chain, from
// the outside in: the menu bar (its menus go to a location or back on the app's
// router), the TV design scale (on TV devices only), the focus guard, the text scale
// the system asks for limited to 1.3, and the configuration gate around the router's
// view. The window is titled "KORVANTA"; the
// one dark theme needs no choosing.
//
// Lists scroll as the toolkit's Flickable and ListView do: dragged with touch, mouse
// and stylus, and moved by a trackpad's scroll gestures (wheel events); nothing to set.
Item {
    id: root
    objectName: "kx-app"

    // Makes the router's view; none leaves an empty box.
    property Component routerView: Component {
        RouterView {}
    }
    // The text scale the system asks for.
    property alias systemTextScale: appModel.systemTextScale
    readonly property KxAppState appState: appModel
    // A TV device, or a build that forces the TV layout: both are driven by a remote.
    readonly property bool onTv: FormFactor.layout === FormFactor.Tv

    KxAppState { id: appModel }

    // On the phone layout Escape and Alt+Left are the system's back button.
    KxPhoneBackKeys {
        view: root
        onBackRequested: appModel.systemBack()
    }

    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "title"
        value: appModel.title
    }

    // The clamp: every text style follows the applied scale.
    Binding {
        target: KxTextStyles
        property: "textScale"
        value: appModel.textScale
    }

    MacMenuBar {
        anchors.fill: parent
        navigate: (location) => appModel.navigate(location)
        back: () => appModel.back()

        TvDesignScale {
            objectName: "app-tv-design-scale"
            anchors.fill: parent
            active: root.onTv

            // On the keyboard layouts a loss is mended at once, before Tab would start
            // again at the top; a remote's is mended at the second check.
            KxFocusGuard {
                objectName: "app-focus-guard"
                anchors.fill: parent
                active: true
                promptRefocus: !root.onTv
                checkInterval: root.onTv ? 700 : 300

                ConfigGate {
                    anchors.fill: parent
                    child: root.routerView
                }
            }
        }
    }

    // The window's one snack bar, above every page.
    KxSnackBarHost {
        anchors.fill: parent
        z: 1000
    }
}
