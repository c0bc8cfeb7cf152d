import QtQuick
import Korvanta

// "/da-tai": the downloads area. The desktop and phone layouts show their own views; the
// TV view shows the route's placeholder page until it exists.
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
            PhoneDownloadsView {}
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
