import QtQuick
import Korvanta

// The gear a user wears, one picture per item (addresses already resolved), wrapping.
Flow {
    id: root
    objectName: "leaderboard-gear"

    // Maps of "id", "title" and "image" (empty when it has none).
    property var gear: []
    property real size: 28
    // Whether each piece opens large on a tap or a key (not on TV).
    property bool pressable: true

    spacing: 4

    Repeater {
        model: root.gear
        delegate: LeaderboardGearImage {
            required property var modelData
            itemId: modelData.id
            title: modelData.title
            image: modelData.image
            size: root.size
            pressable: root.pressable
        }
    }
}
