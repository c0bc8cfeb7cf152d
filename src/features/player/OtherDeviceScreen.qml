import QtQuick
import Korvanta

// "/dang-xem-may-khac": the waiting take-over question, or an empty view once there is
// none. Dark background, no app bar.
Item {
    id: root
    objectName: "other-device-screen"

    property string screen: "OtherDeviceScreen"

    readonly property OtherDeviceScreenState screenState: screenStateObject

    OtherDeviceScreenState {
        id: screenStateObject
        view: root
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    KxStateMessage {
        objectName: "other-device-empty"
        visible: !root.screenState.hasQuestion
        anchors.fill: parent
        icon: root.screenState.emptyIcon
        title: root.screenState.emptyTitle
        message: root.screenState.emptyText
        action: Component {
            KxPrimaryButton {
                objectName: "other-device-empty-back"
                size: KxButtonSize.Medium
                label: root.screenState.backLabel
                onPressed: root.screenState.leave()
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.screenState.hasQuestion
        sourceComponent: Component {
            OtherDeviceView {
                deviceView: root.screenState.pending
            }
        }
    }
}
