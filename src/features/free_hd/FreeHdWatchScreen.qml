import QtQuick
import Korvanta

// "/hoat-hinh/<slug>/xem": one episode of a free title on phone and desktop, sharing one
// state so that a change of layout keeps the source and the picks; the TV layout shows
// the route's TV page.
Rectangle {
    id: root
    objectName: "freehd-watch-screen"

    property string slug: ""
    // The route's location, path and query ("tap", "may-chu").
    property string location: ""
    property url tvPage
    property var tvPageProperties: ({})
    readonly property FreeHdWatchPageState watchState: watch

    color: "#0A0F0C"

    FreeHdWatchPageState {
        id: watch
        view: root
        slug: root.slug
        location: root.location
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            FreeHdWatchPhone {
                watchState: watch
                Component.onCompleted: {
                    watch.desktop = false
                    watch.open()
                }
            }
        }
        desktop: Component {
            FreeHdWatchDesktop {
                watchState: watch
                Component.onCompleted: {
                    watch.desktop = true
                    watch.open()
                }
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
