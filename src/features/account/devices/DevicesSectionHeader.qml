import QtQuick
import Korvanta

// "Thiết bị đang dùng" with the count of devices and the account's maximum, on one
// text baseline.
Item {
    id: root
    objectName: "devices-header"

    property int count: 0
    property int maxDevices: 3
    property bool desktop: false

    implicitHeight: title.implicitHeight

    KxText {
        id: title
        objectName: "devices-header-title"
        text: "Thiết bị đang dùng"
        style: KxTextStyles.sectionTitle
        font.pixelSize: root.desktop ? 17 : 15
        font.weight: Font.Bold
        color: Theme.cream
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    KxText {
        objectName: "devices-count"
        anchors.right: parent.right
        anchors.baseline: title.baseline
        text: root.count + " / " + root.maxDevices
        style: KxTextStyles.itemMeta
        font.pixelSize: 12
        color: Theme.textMuted
    }
}
