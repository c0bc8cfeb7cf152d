import QtQuick
import Korvanta

// A layout switch whose builders are chosen by the test: each shown item names its
// component, reports the width it sees, and draws a labelled panel for the screenshot.
Rectangle {
    id: root
    color: Theme.background

    property bool withTv: true
    property bool withDesktop: true
    // How many phone views were ever built.
    property int phoneBuilt: 0
    readonly property alias layoutSwitch: layoutSwitch

    component Panel: Rectangle {
        property string label
        color: Theme.surface
        border.color: Theme.gold
        border.width: 2
        KxText {
            anchors.centerIn: parent
            style: KxTextStyles.pageHeading
            text: parent.label + " · " + Math.round(parent.FormFactor.viewWidth) + " rộng"
        }
    }

    // As in the app, the views sit in a design scale (passing through off TV).
    TvDesignScale {
        objectName: "design-scale"
        anchors.fill: parent
        active: false

        LayoutSwitch {
            id: layoutSwitch
            objectName: "layout-switch"
            anchors.fill: parent
            anchors.margins: 16
            phone: Component {
                Panel {
                    objectName: "phone-view"
                    label: "Điện thoại"
                    Component.onCompleted: root.phoneBuilt++
                }
            }
            tv: root.withTv ? tvView : null
            desktop: root.withDesktop ? desktopView : null
        }
    }

    Component {
        id: tvView
        Panel { objectName: "tv-view"; label: "TV" }
    }
    Component {
        id: desktopView
        Panel { objectName: "desktop-view"; label: "Máy tính" }
    }
}
