import QtQuick
import Korvanta

// The shop's tabs: one scrolling row on the desktop or with more than two tabs, else two
// tabs sharing the width; on the phone inside a rounded box. The selected tab is centred
// after a change once it is laid out.
Rectangle {
    id: root
    objectName: "shop-tabs"

    property var tabs: []
    property string selectedKey: ""
    property bool desktop: false
    readonly property bool scrolls: desktop || tabs.length > 2
    readonly property real tabHeight: desktop ? 38 : 40
    signal selected(string key)

    height: tabHeight + (desktop ? 1 : 8)
    radius: desktop ? 0 : 14
    color: desktop ? "transparent" : Theme.surface

    Rectangle {
        visible: root.desktop
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.line
    }
    ListView {
        id: strip
        x: root.desktop ? 0 : 4
        y: root.desktop ? 0 : 4
        width: parent.width - 2 * x
        height: root.tabHeight
        orientation: ListView.Horizontal
        interactive: root.scrolls
        clip: true
        spacing: 4
        model: root.tabs
        highlightMoveDuration: 200
        preferredHighlightBegin: width / 2 - 60
        preferredHighlightEnd: width / 2 + 60
        delegate: Rectangle {
            required property var modelData
            required property int index
            readonly property bool current: modelData.key === root.selectedKey
            objectName: "shop-tab-" + modelData.key
            width: root.scrolls ? label.implicitWidth + 32 : (strip.width - strip.spacing * (root.tabs.length - 1)) / root.tabs.length
            height: root.tabHeight
            radius: 10
            color: current ? Theme.line : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: modelData.label
            Accessible.checkable: true
            Accessible.checked: current
            Accessible.onPressAction: root.selected(modelData.key)
            Text {
                id: label
                anchors.centerIn: parent
                width: Math.min(implicitWidth, parent.width - 16)
                text: modelData.label
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                color: parent.current ? Theme.cream : Theme.textMuted
                font.pixelSize: 14
                font.bold: parent.current
            }
            TapHandler { onTapped: root.selected(modelData.key) }
        }
    }
    onSelectedKeyChanged: centreLater.restart()
    Timer {
        id: centreLater
        interval: 0
        onTriggered: {
            if (!root.scrolls)
                return
            for (let i = 0; i < root.tabs.length; ++i) {
                if (root.tabs[i].key === root.selectedKey) {
                    strip.positionViewAtIndex(i, ListView.Center)
                    return
                }
            }
        }
    }
}
