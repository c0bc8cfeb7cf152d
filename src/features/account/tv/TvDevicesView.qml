import QtQuick
import Korvanta

// "/thiet-bi" on TV: the account's devices as tiles (OK opens what can be done with one)
// beside the rules panel with the last notice. Loading, error and empty states take the
// whole body; in error and empty the back button has the focus.
TvAccountPage {
    id: root
    objectName: "tv-devices-view"

    title: "Thiết bị"
    subtitle: "Bấm OK vào một máy để đổi tên hoặc đăng xuất"
    backAutofocus: devices.bodyView === "error" || devices.empty
    readonly property DevicesViewState devicesState: devices

    DevicesViewState {
        id: devices
        view: root
        tv: true
    }
    Component.onCompleted: devices.open()

    KxLoadingState {
        objectName: "tv-devices-loading"
        visible: devices.bodyView === "loading"
        anchors.centerIn: parent
        layout: FormFactor.Tv
        label: "Đang tải"
    }

    KxErrorState {
        objectName: "tv-devices-error"
        visible: devices.bodyView === "error"
        anchors.centerIn: parent
        width: Math.min(parent.width, 640)
        layout: FormFactor.Tv
        title: devices.errorTitle
        message: devices.errorMessage
        busy: devices.reloading
        retryLabel: "Thử lại"
        onRetry: devices.retry()
    }

    KxEmptyState {
        objectName: "tv-devices-empty"
        visible: devices.empty
        anchors.centerIn: parent
        width: Math.min(parent.width, 640)
        layout: FormFactor.Tv
        title: "Chưa có thiết bị nào"
        message: "Các máy đang đăng nhập tài khoản sẽ hiện ở đây."
    }

    Item {
        visible: devices.bodyView === "data" && !devices.empty
        anchors.fill: parent

        Flickable {
            id: scroller
            width: parent.width - 340 - 32
            height: parent.height
            contentHeight: list.implicitHeight + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: list
                x: 8
                y: 8
                width: scroller.width - 16
                spacing: 12
                Repeater {
                    model: devices.rows
                    TvAccountTile {
                        required property var modelData
                        required property int index
                        objectName: "tv-device-" + modelData.id
                        width: list.width
                        height: 76
                        title: modelData.title
                        subtitle: modelData.tvSubtitle
                        value: modelData.current ? "Máy này" : ""
                        autofocus: index === 0
                        onPressed: devices.openActions(modelData.id)
                    }
                }
            }
        }

        TvDevicesRules {
            objectName: "tv-devices-rules"
            x: parent.width - width
            width: 340
            count: devices.count
            maxDevices: devices.maxDevices
            message: devices.message
            rules: devices.rules
        }
    }
}
