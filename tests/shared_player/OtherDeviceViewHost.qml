import QtQuick
import Korvanta

// The other-device view alone, as the watch screen shows it.
Item {
    id: root
    required property OtherDeviceViewState deviceView

    OtherDeviceView {
        anchors.fill: parent
        deviceView: root.deviceView
    }
}
