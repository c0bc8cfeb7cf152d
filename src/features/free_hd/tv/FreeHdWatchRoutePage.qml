import QtQuick
import Korvanta

// "/hoat-hinh/<slug>/xem": the placeholder of the page still to come on phone and
// desktop; the TV layout shows the route's TV page.
Item {
    id: root
    objectName: "freehd-watch-route-page"

    property string screen
    property string location
    property var arguments: ({})
    property string title
    property string backLocation
    property url tvPage
    property var tvPageProperties: ({})

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            RoutePlaceholderPage {
                screen: root.screen
                location: root.location
                arguments: root.arguments
                title: root.title
                backLocation: root.backLocation
            }
        }
        tv: Component {
            Loader {
                objectName: "freehd-watch-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.tvPage.toString() !== "")
                        setSource(root.tvPage, root.tvPageProperties)
                }
            }
        }
    }
}
