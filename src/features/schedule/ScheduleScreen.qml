import QtQuick
import Korvanta

// "/lich-chieu": the week's airing schedule in Vietnam time. The phone page shows the
// current week day by day; the desktop page moves between weeks. On TV the route's TV
// page shows.
Item {
    id: root
    objectName: "schedule-screen"

    property url tvPage
    property var tvPageProperties: ({})

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            PhoneSchedule {}
        }
        desktop: Component {
            DesktopSchedule {}
        }
        tv: Component {
            Loader {
                objectName: "schedule-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.tvPage.toString() !== "")
                        setSource(root.tvPage, root.tvPageProperties)
                }
            }
        }
    }
}
