import QtQuick

// A title page as the full-screen player finds it when it is left: the control that
// opened the player, and episode rows that tell which episode each plays (one out of
// sight).
Item {
    width: 800
    height: 600

    Column {
        y: 20
        spacing: 8
        Item {
            objectName: "opener"
            width: 200
            height: 40
            activeFocusOnTab: true
        }
        Repeater {
            model: ["e1", "e2", "e3", "e9"]
            Item {
                required property string modelData
                objectName: "row-" + modelData
                readonly property string playsEpisode: modelData
                visible: modelData !== "e9"
                width: 400
                height: 40
                activeFocusOnTab: true
            }
        }
    }
}
