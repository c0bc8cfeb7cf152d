import QtQuick
import Korvanta

// The phone's browsing shortcuts: equal tiles 8 apart, the gold icon above the label.
Item {
    id: root
    objectName: "home-shortcuts"

    required property HomeViewState home

    readonly property var entries: home.shortcuts
    readonly property real tileWidth: (width - 32 - 8 * (entries.length - 1)) / Math.max(1, entries.length)

    implicitHeight: 68

    Row {
        x: 16
        spacing: 8
        Repeater {
            model: root.entries
            delegate: KxTvFocusable {
                required property var modelData
                objectName: "home-shortcut"
                width: root.tileWidth
                height: 68
                semanticsLabel: modelData.label
                onActivate: root.home.push(modelData.path)

                Rectangle {
                    width: parent.width
                    height: parent.height
                    radius: 14
                    color: Theme.surface
                    Column {
                        anchors.centerIn: parent
                        spacing: 6
                        KxIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            svg: KxIcons[modelData.icon]
                            size: 22
                            color: Theme.gold
                        }
                        KxText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            // Large desktop text sizes must not run a label past its tile.
                            width: Math.min(implicitWidth, root.tileWidth - 8)
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideRight
                            text: modelData.label
                            style: KxTextStyles.itemMeta
                            color: Theme.cream
                        }
                    }
                }
            }
        }
    }
}
