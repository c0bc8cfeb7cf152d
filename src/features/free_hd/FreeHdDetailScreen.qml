import QtQuick
import Korvanta

// "/hoat-hinh/<slug>": one free title on phone and desktop, sharing one state so the
// picks survive a change of layout; the TV layout shows the route's TV page.
Rectangle {
    id: root
    objectName: "freehd-detail-screen"

    property string slug: ""
    property url tvPage
    property var tvPageProperties: ({})
    readonly property FreeHdDetailState detailState: detail

    color: "#0A0F0C"

    FreeHdDetailState {
        id: detail
        view: root
        slug: root.slug
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            FreeHdDetailPhone {
                detailState: detail
                Component.onCompleted: detail.open()
            }
        }
        desktop: Component {
            FreeHdDetailDesktop {
                detailState: detail
                Component.onCompleted: detail.open()
            }
        }
        tv: Component {
            Loader {
                objectName: "freehd-detail-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.tvPage.toString() !== "")
                        setSource(root.tvPage, root.tvPageProperties)
                }
            }
        }
    }
}
