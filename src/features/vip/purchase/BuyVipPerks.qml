import QtQuick
import Korvanta

// What VIP brings: one line each, with a gold check on phone and a bullet on desktop.
Rectangle {
    id: root
    objectName: "vip-perks"

    property var lines: []
    property bool desktop: false

    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: Theme.surface

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 10

        Repeater {
            model: root.lines
            Row {
                required property string modelData
                width: column.width
                spacing: 10
                KxIcon {
                    visible: !root.desktop
                    svg: VipIcons.perkCheck
                    size: 18
                    color: Theme.gold
                }
                KxText {
                    visible: root.desktop
                    text: "•"
                    color: Theme.gold
                    style: KxTextStyles.body
                    // Drawn only: a reader hears the perk, not its bullet.
                    Accessible.ignored: true
                }
                KxText {
                    width: column.width - 28
                    wrapMode: Text.Wrap
                    text: modelData
                    color: Theme.textLight
                    style: KxTextStyles.body
                }
            }
        }
    }
}
