import QtQuick
import Korvanta

// The shop's tabs: one scrolling row on the desktop or with more than two tabs, else two
// tabs sharing the width; on the phone inside a rounded box. The selected tab slides to
// the middle after a change once it is laid out.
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
    Flickable {
        id: strip
        objectName: "shop-tabs-strip"
        x: root.desktop ? 0 : 4
        y: root.desktop ? 0 : 4
        width: parent.width - 2 * x
        height: root.tabHeight
        contentWidth: row.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: root.scrolls
        clip: true

        // Every tab is laid out, so the one chosen can always be brought to the middle.
        Row {
            id: row
            spacing: 4
            Accessible.role: Accessible.PageTabList
            Accessible.name: "Tụ Bảo Các"
            Repeater {
                id: tabRepeater
                model: root.tabs
                delegate: KxTvFocusable {
                    id: tab
                    required property var modelData
                    readonly property bool current: modelData.key === root.selectedKey
                    objectName: "shop-tab-" + modelData.key
                    width: root.scrolls ? label.implicitWidth + 32
                                        : (strip.width - row.spacing * (root.tabs.length - 1)) / root.tabs.length
                    height: root.tabHeight
                    ringRadius: 10
                    semanticsLabel: modelData.label
                    Accessible.role: Accessible.PageTab
                    Accessible.selectable: true
                    Accessible.selected: current
                    onActivate: root.selected(modelData.key)
                    Rectangle {
                        implicitWidth: tab.width
                        implicitHeight: tab.height
                        radius: 10
                        color: tab.current ? Theme.line : "transparent"
                        Text {
                            id: label
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width - 16)
                            text: tab.modelData.label
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                            color: tab.current ? Theme.cream : Theme.textMuted
                            font.pixelSize: 14
                            font.bold: tab.current
                        }
                    }
                }
            }
        }
    }
    // Once the frame showing a new selection is drawn, a scrolling bar slides that tab to
    // its middle (as far as the row's ends allow) over 200 ms; a bar that is not shown
    // moves nothing.
    property bool centrePending: false
    onSelectedKeyChanged: centrePending = scrolls
    function centreSelected() {
        if (!root.scrolls || !root.visible)
            return
        let tab = null
        for (let i = 0; i < root.tabs.length; ++i) {
            if (root.tabs[i].key === root.selectedKey)
                tab = tabRepeater.itemAt(i)
        }
        if (!tab || tab.width <= 0)
            return
        const from = strip.contentX
        const to = Math.max(0, Math.min(strip.contentWidth - strip.width, tab.x + tab.width / 2 - strip.width / 2))
        slide.stop()
        if (Math.abs(to - from) < 0.5)
            return
        slide.from = from
        slide.to = to
        slide.start()
    }
    Connections {
        target: root.Window.window
        enabled: root.centrePending
        function onFrameSwapped() {
            root.centrePending = false
            root.centreSelected()
        }
    }
    NumberAnimation {
        id: slide
        objectName: "shop-tabs-slide"
        target: strip
        property: "contentX"
        duration: 200
        easing.type: Easing.InOutQuad
    }
}
