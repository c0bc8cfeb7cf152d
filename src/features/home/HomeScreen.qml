import QtQuick
import Korvanta

// The page of "/": kept fresh while it shows, the phone, desktop or TV home for the layout.
FocusScope {
    id: root
    objectName: "home-screen"

    // The route's name of the page.
    property string screen: "HomeScreen"

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    HomeScreenState { view: root }

    LayoutSwitch {
        id: layouts
        anchors.fill: parent
        phone: Component { HomePhoneView {} }
        desktop: Component { HomeDesktopView { focus: true } }
        tv: Component { TvHomeView { focus: true } }
    }
}
