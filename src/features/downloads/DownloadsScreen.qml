import QtQuick
import Korvanta

// "/da-tai": the downloads area. The desktop layout shows its own view; the phone and TV
// views show the route's placeholder page until they exist.
Item {
    id: root
    objectName: "downloads-screen"

    property url otherPage
    property var otherPageProperties: ({})

    LayoutSwitch {
        anchors.fill: parent
        desktop: Component {
            WinDownloadsView {}
        }
        phone: Component {
            Loader {
                objectName: "downloads-phone-page"
                Component.onCompleted: {
                    if (root.otherPage.toString() !== "")
                        setSource(root.otherPage, root.otherPageProperties)
                }
            }
        }
        tv: Component {
            Loader {
                objectName: "downloads-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.otherPage.toString() !== "")
                        setSource(root.otherPage, root.otherPageProperties)
                }
            }
        }
    }
}
