import QtQuick
import Korvanta

// A 20 × 20 radio mark: a gold 2-pixel ring with a 10-pixel gold dot when `selected`,
// an empty grey ring otherwise. The option around it takes taps.
Rectangle {
    id: root
    objectName: "dl-radio"

    property bool selected: false

    implicitWidth: 20
    implicitHeight: 20
    radius: width / 2
    color: "transparent"
    border.width: 2
    border.color: root.selected ? Theme.gold : Theme.lineStrong

    Rectangle {
        objectName: "dl-radio-dot"
        anchors.centerIn: parent
        visible: root.selected
        width: 10
        height: 10
        radius: 5
        color: Theme.gold
    }

    Accessible.ignored: true
}
