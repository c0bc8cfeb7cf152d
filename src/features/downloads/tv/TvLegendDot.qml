import QtQuick

// A 10 × 10 square of a legend colour.
Rectangle {
    property color colour: "transparent"

    implicitWidth: 10
    implicitHeight: 10
    radius: 2
    color: colour
    Accessible.ignored: true
}
