import QtQuick
import Korvanta

// The wizard's progress: one segment per step, gold up to the current one, each with its
// label below; read out as one label.
Row {
    id: root
    objectName: "forgot-step-bar"

    property var labels: []
    property int step: 1
    property string spokenLabel: ""

    spacing: 6

    Accessible.role: Accessible.StaticText
    Accessible.name: root.spokenLabel

    Repeater {
        model: root.labels

        Column {
            required property string modelData
            required property int index
            readonly property bool reached: index + 1 <= root.step

            objectName: "forgot-step-" + (index + 1)
            width: (root.width - root.spacing * (root.labels.length - 1)) / Math.max(1, root.labels.length)
            spacing: 6
            Accessible.ignored: true

            Rectangle {
                objectName: "forgot-step-segment"
                width: parent.width
                height: 4
                radius: 2
                color: parent.reached ? Theme.gold : Theme.line
            }
            KxText {
                width: parent.width
                text: modelData
                style: KxTextStyles.sized(AuthText.small, 11)
                color: parent.reached ? Theme.cream : Theme.textFaint
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }
}
