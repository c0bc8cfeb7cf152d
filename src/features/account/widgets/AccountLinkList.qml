import QtQuick
import Korvanta

// A card of link rows, divided by thin lines; its title is only spoken. A row runs its
// link's action, else opens its route; a row with neither does nothing.
Rectangle {
    id: root
    objectName: "account-link-list"

    property AccountLinks links

    implicitWidth: 360
    implicitHeight: rows.implicitHeight
    radius: 14
    color: Theme.surface
    clip: true
    Accessible.role: Accessible.Grouping
    Accessible.name: links ? links.title : ""

    Column {
        id: rows
        width: root.width

        Repeater {
            model: root.links ? root.links.rows : []

            Column {
                id: rowBox
                required property int index
                required property var modelData
                width: rows.width

                KxTvFocusable {
                    objectName: "account-link-row"
                    width: rowBox.width
                    enabled: rowBox.modelData.tappable
                    ringRadius: 14
                    semanticsLabel: rowBox.modelData.label
                    // The count or note drawn at the row's end ("4 phim") is read after its name.
                    Accessible.description: rowBox.modelData.value || ""
                    onActivate: root.links.activate(rowBox.index, root)

                    Rectangle {
                        id: rowFill
                        implicitWidth: rowBox.width
                        implicitHeight: Math.max(52, label.implicitHeight + 16)
                        color: parent.hovered ? Theme.surfaceHigh : "transparent"

                        KxIcon {
                            id: icon
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            svg: rowBox.modelData.icon
                            size: 20
                            color: Theme.textMuted
                        }
                        KxText {
                            id: value
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            visible: text.length > 0
                            text: rowBox.modelData.value
                            style: KxTextStyles.itemMeta
                            font.pixelSize: 12
                            color: Theme.textMuted
                        }
                        KxText {
                            id: label
                            x: icon.x + icon.width + 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: (value.visible ? value.x - 12 : parent.width - 14) - x
                            text: rowBox.modelData.label
                            style: KxTextStyles.body
                            font.pixelSize: 14
                            color: Theme.cream
                            elide: Text.ElideRight
                        }
                    }
                }
                Rectangle {
                    visible: rowBox.index < (root.links ? root.links.rows.length : 0) - 1
                    width: rowBox.width
                    height: 1
                    color: Theme.divider
                }
            }
        }
    }
}
