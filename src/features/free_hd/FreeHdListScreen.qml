import QtQuick
import Korvanta

// "/hoat-hinh": the free HD catalogue. The phone and desktop pages share one state, so
// the search text survives a change of layout; the TV layout shows the route's TV page.
Rectangle {
    id: root
    objectName: "freehd-list-screen"

    property url tvPage
    property var tvPageProperties: ({})
    readonly property FreeHdListState listState: list

    color: "#0A0F0C"

    FreeHdListState {
        id: list
        view: root
    }

    function start(desktop) {
        list.desktop = desktop
        list.open()
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            FreeHdListPhone {
                listState: list
                Component.onCompleted: root.start(false)
            }
        }
        desktop: Component {
            FreeHdListDesktop {
                listState: list
                Component.onCompleted: root.start(true)
            }
        }
        tv: Component {
            Loader {
                objectName: "freehd-list-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.tvPage.toString() !== "")
                        setSource(root.tvPage, root.tvPageProperties)
                }
            }
        }
    }
}
