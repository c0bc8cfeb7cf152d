import QtQuick
import Korvanta

// One tag of the title: gold with a dark heavy label when highlighted, else dark with a
// light label; the large kind (desktop) is a size bigger. A reader reads it as a text.
Rectangle {
    id: root

    property string label: ""
    property bool highlighted: false
    property bool large: false

    objectName: "detail-tag"
    implicitWidth: text.implicitWidth + 2 * (large ? 8 : 7)
    implicitHeight: text.implicitHeight + (large ? 8 : 6)
    radius: 6
    color: highlighted ? Theme.gold : Theme.surfaceHigh

    Accessible.role: Accessible.StaticText
    Accessible.name: label
    Accessible.ignored: label === ""

    Text {
        id: text
        anchors.centerIn: parent
        text: root.label
        color: root.highlighted ? Theme.inkOnGold : Theme.textLight
        font.family: Theme.fontFamily
        font.pixelSize: root.large ? 12 : 11
        font.weight: root.highlighted ? 800 : 600
        maximumLineCount: 1
        textFormat: Text.PlainText
        Accessible.ignored: true
    }
}
