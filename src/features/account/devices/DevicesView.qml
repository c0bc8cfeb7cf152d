import QtQuick
import Korvanta

// The devices page's content by the list's state: the skeleton, the error, or the
// header with the rows (or the empty state) and, on phone, the TV sign-in link; the
// rules card closes it in every state.
Column {
    id: root
    objectName: "devices-view"

    property DevicesViewState devicesState
    readonly property bool desktop: devicesState ? devicesState.desktop : false
    readonly property string bodyView: devicesState ? devicesState.bodyView : "loading"

    spacing: 16

    DevicesLoading {
        visible: root.bodyView === "loading"
        width: root.width
    }
    KxErrorState {
        objectName: "devices-error"
        visible: root.bodyView === "error"
        width: root.width
        height: visible ? implicitHeight : 0
        layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
        title: root.devicesState ? root.devicesState.errorTitle : ""
        message: root.devicesState ? root.devicesState.errorMessage : ""
        icon: root.devicesState && root.devicesState.errorIsNetwork ? KxIcons.wifiOff : ""
        busy: root.devicesState ? root.devicesState.reloading : false
        onRetry: root.devicesState.retry()
    }
    Column {
        objectName: "devices-data"
        visible: root.bodyView === "data"
        width: root.width
        spacing: 10

        DevicesSectionHeader {
            width: parent.width
            count: root.devicesState ? root.devicesState.count : 0
            maxDevices: root.devicesState ? root.devicesState.maxDevices : 3
            desktop: root.desktop
        }
        KxEmptyState {
            objectName: "devices-empty"
            visible: root.devicesState ? root.devicesState.empty : false
            width: parent.width
            height: visible ? implicitHeight : 0
            layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
            title: "Chưa có thiết bị nào"
            message: "Các máy đang đăng nhập tài khoản sẽ hiện ở đây."
        }
        Repeater {
            model: root.devicesState ? root.devicesState.rows : []
            DeviceRow {
                required property var modelData
                width: parent.width
                row: modelData
                desktop: root.desktop
                onRemove: root.devicesState.remove(row.id)
                onRename: root.devicesState.rename(row.id)
            }
        }
    }
    DevicesTvLoginLink {
        visible: root.devicesState ? root.devicesState.tvLinkShown : false
        width: root.width
        onOpen: root.devicesState.openTvLogin()
    }
    DevicesRulesCard {
        width: root.width
        rules: root.devicesState ? root.devicesState.rules : []
    }
}
