import QtQuick
import Korvanta

// "/bao-mat": the security page on the dark background. Phone and desktop show the
// security view in their form; TV shows the route's TV page.
Rectangle {
    id: root
    objectName: "security-screen"

    property url tvPage
    property var tvPageProperties: ({})

    color: Theme.background

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            SecurityView { desktop: false }
        }
        desktop: Component {
            SecurityView { desktop: true }
        }
        tv: Component {
            Loader {
                objectName: "security-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.tvPage.toString() !== "")
                        setSource(root.tvPage, root.tvPageProperties)
                }
            }
        }
    }
}
