import QtQuick
import Korvanta

// One of the TV gallery's arrows: a 52 circle on faint white with a chevron, light when
// active and dim grey when not; only an active arrow reacts to a tap.
Rectangle {
    id: root

    property string icon: ""
    property string label: ""
    property bool active: false
    signal step()

    width: 52
    height: 52
    radius: 26
    color: "#1affffff"

    KxIcon {
        objectName: "tv-gallery-arrow-icon"
        anchors.centerIn: parent
        svg: root.icon
        size: 26
        color: root.active ? Theme.cream : "#55605a"
    }
    // Disabled while inactive: no tap, and announced as unavailable.
    enabled: root.active
    TapHandler { onTapped: root.step() }

    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: if (root.active) root.step()
}
