import QtQuick
import Korvanta

// Small chips that wrap: the facts filled, the genres outlined.
Flow {
    id: root

    property var texts: []
    property bool outlined: false

    spacing: 8
    Repeater {
        model: root.texts
        Rectangle {
            required property string modelData
            width: chipText.implicitWidth + 20
            height: 28
            radius: 8
            color: root.outlined ? "transparent" : "#1E2A22"
            border.width: root.outlined ? 1 : 0
            border.color: "#2A3A2F"
            KxText {
                id: chipText
                anchors.centerIn: parent
                text: modelData
                style: FreeHdText.style(12, root.outlined ? "#C8D0CA" : "#F4F2ED", 0, Font.Medium)
            }
        }
    }
}
