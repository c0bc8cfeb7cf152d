import QtQuick
import Korvanta

// "/thiet-bi": the account's devices. Phone: the top bar over the scrolling page with
// pull-to-refresh; desktop: the account page frame, the content at most 760 wide at the
// top left; TV: the route's TV page.
Item {
    id: root
    objectName: "devices-screen"

    property url tvPage
    property var tvPageProperties: ({})
    readonly property DevicesViewState devicesState: devices

    DevicesViewState {
        id: devices
        view: root
    }

    LayoutSwitch {
        anchors.fill: parent
        phone: Component {
            Rectangle {
                objectName: "devices-phone-view"
                color: Theme.background
                Component.onCompleted: {
                    devices.desktop = false
                    devices.open()
                }
                KxTopBar {
                    id: topBar
                    width: parent.width
                    title: "Thiết bị"
                    onBack: devices.back()
                }
                Flickable {
                    id: scroll
                    objectName: "devices-scroll"
                    anchors.top: topBar.bottom
                    anchors.bottom: parent.bottom
                    width: parent.width
                    contentWidth: width
                    // One more than the height: the pull works on a short page too.
                    contentHeight: Math.max(height + 1, phoneBody.height + 40)
                    clip: true
                    DevicesView {
                        id: phoneBody
                        x: 16
                        y: 8
                        width: scroll.width - 32
                        devicesState: devices
                    }
                }
                KxPullToRefresh {
                    anchors.fill: scroll
                    flickable: scroll
                    busy: devices.refreshing
                    onRefresh: devices.refresh()
                }
            }
        }
        desktop: Component {
            AccountDesktopPage {
                objectName: "devices-desktop-view"
                title: "Thiết bị"
                Component.onCompleted: {
                    devices.desktop = true
                    devices.open()
                }
                Item {
                    height: desktopBody.height
                    DevicesView {
                        id: desktopBody
                        width: Math.min(760, parent.width)
                        devicesState: devices
                    }
                }
            }
        }
        tv: Component {
            Loader {
                objectName: "devices-tv-page"
                focus: true
                Component.onCompleted: {
                    if (root.tvPage.toString() !== "")
                        setSource(root.tvPage, root.tvPageProperties)
                }
            }
        }
    }
}
