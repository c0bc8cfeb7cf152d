import QtQuick
import Korvanta

// A player stand-in: a test frame of colour bars filling the window, the subtitle preview
// over it and the settings panel at the lower right, as the desktop player places them.
Rectangle {
    id: root

    property bool styleable: true
    property bool separateSubtitle: true
    property bool showPanel: true
    property int doneCount: 0

    color: "black"

    // The test frame: 16:9, centred, seven bars over a grey ramp.
    Item {
        objectName: "test-frame"
        width: Math.min(root.width, root.height * 16 / 9)
        height: width * 9 / 16
        anchors.centerIn: parent
        Row {
            width: parent.width
            height: parent.height * 0.75
            Repeater {
                model: ["#C0C0C0", "#C0C000", "#00C0C0", "#00C000", "#C000C0", "#C00000", "#0000C0"]
                Rectangle { width: parent.width / 7; height: parent.height; color: modelData }
            }
        }
        Rectangle {
            y: parent.height * 0.75
            width: parent.width
            height: parent.height * 0.25
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#000000" }
                GradientStop { position: 1; color: "#FFFFFF" }
            }
        }
    }

    SubtitlePreviewOverlay {
        objectName: "overlay"
        anchors.fill: parent
        styleable: root.styleable
        separateSubtitle: root.separateSubtitle
    }

    SubtitleSettingsPanel {
        objectName: "panel"
        visible: root.showPanel
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        styleable: root.styleable
        separateSubtitle: root.separateSubtitle
        onDone: root.doneCount++
    }
}
