import QtQuick
import Korvanta

// The phone hub's devices section: the header that opens the devices page, the rows
// (or the inline error, or two skeletons), then the TV sign-in link.
Column {
    id: root
    objectName: "account-devices-section"

    property AccountPhoneState phoneState

    spacing: 8

    KxTvFocusable {
        objectName: "account-devices-header"
        width: root.width
        ringRadius: 10
        semanticsLabel: "Quản lý thiết bị"
        onActivate: root.phoneState.openDevices()

        Item {
            implicitWidth: root.width
            implicitHeight: 36
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Thiết bị đang dùng"
                style: KxTextStyles.itemTitle
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            KxText {
                objectName: "account-devices-count"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.phoneState.devicesCount
                style: KxTextStyles.itemMeta
                font.pixelSize: 13
                color: Theme.gold
            }
        }
    }
    Repeater {
        model: root.phoneState.devicesView === "rows" ? root.phoneState.deviceRows : []
        AccountDeviceRow {
            required property var modelData
            width: root.width
            device: modelData
        }
    }
    AccountInlineError {
        width: root.width
        visible: root.phoneState.devicesView === "error"
        onRetry: root.phoneState.retryDevices()
    }
    Repeater {
        model: root.phoneState.devicesView === "loading" ? 2 : 0
        KxSkeleton {
            objectName: "account-device-skeleton"
            width: root.width
            height: 56
            radius: 12
        }
    }
    AccountHubTvLink {
        width: root.width
        visible: root.phoneState.tvLink
        onActivate: root.phoneState.openTvLogin()
    }
}
