import QtQuick
import Korvanta

// The account's three slots, 8 apart, announced as one group.
Column {
    id: root

    property var rows: []
    property bool tv: false

    objectName: "auth-slot-list"
    spacing: 8

    Accessible.role: Accessible.Grouping
    Accessible.name: "Thiết bị muốn đăng xuất"

    Repeater {
        model: root.rows
        DeviceSlotTile {
            required property var modelData
            width: root.width
            row: modelData
            tv: root.tv
        }
    }
}
