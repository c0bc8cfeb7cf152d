import QtQuick
import Korvanta

// The gate around a page with one button, as the app puts it around its pages.
Rectangle {
    color: Theme.background
    property int pressedBelow: 0

    MandatoryUpdateGate {
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            // Light, so that its dimmed picture under the veil is told from black.
            color: "#909090"
            KxPrimaryButton {
                objectName: "below-button"
                anchors.centerIn: parent
                label: "Nút phía dưới"
                semanticsLabel: label
                focus: true
                onPressed: parent.parent.parent.pressedBelow++
            }
        }
    }
}
