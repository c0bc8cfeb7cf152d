import QtQuick
import Korvanta

// One gear item without a picture, its title given by the test.
Rectangle {
    required property string gearTitle

    color: Theme.background

    LeaderboardGearImage {
        objectName: "gear"
        x: 40
        y: 120
        itemId: "g"
        title: gearTitle
    }
}
