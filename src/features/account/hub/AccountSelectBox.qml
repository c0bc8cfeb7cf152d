import QtQuick
import Korvanta

// A compact value box with a down chevron; the row holding it opens the choice.
Rectangle {
    id: root
    objectName: "account-select-box"

    property string value: ""

    implicitWidth: valueText.implicitWidth + chevron.width + 4 + 16
    implicitHeight: 36
    radius: 10
    color: Theme.background
    border.width: 1
    border.color: Theme.line

    KxText {
        id: valueText
        objectName: "account-select-value"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.value
        style: KxTextStyles.body
        font.pixelSize: 13
        // The row holding the box tells the value with its name.
        Accessible.ignored: true
    }
    KxIcon {
        id: chevron
        x: valueText.x + valueText.implicitWidth + 4
        anchors.verticalCenter: parent.verticalCenter
        svg: KxIcons.chevronRight
        size: 14
        rotation: 90
        color: Theme.textMuted
    }
}
