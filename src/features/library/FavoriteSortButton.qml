import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The favourites' order: a dark box with the shown order's label; its menu lists the
// offered orders, the shown one in gold.
KxTvFocusable {
    id: root
    objectName: "favorites-sort"

    property string label: ""
    // librarySortChoice values.
    property var choices: []
    signal chosen(int sort)

    implicitWidth: box.implicitWidth
    implicitHeight: 36
    ringRadius: 10
    ringWidth: 2
    semanticsLabel: "Sắp xếp: " + label
    onActivate: menu.open()

    KxToolTip {
        visible: hovered.hovered && !menu.visible
        text: "Sắp xếp"
        delay: 500
    }

    HoverHandler { id: hovered }

    Rectangle {
        id: box
        implicitWidth: text.implicitWidth + 28
        implicitHeight: 36
        radius: 10
        color: Theme.surfaceHigh
        KxText {
            id: text
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            style: KxTextStyles.sized(KxTextStyles.body, 14)
            font.weight: Font.DemiBold
            text: root.label
        }
    }

    Popup {
        id: menu
        objectName: "favorites-sort-menu"
        y: root.height + 4
        x: root.width - width
        width: 200
        padding: 0
        background: Rectangle {
            radius: 12
            color: Theme.surfaceHigh
            border.color: Theme.line
        }
        contentItem: Column {
            Repeater {
                model: root.choices
                KxTvFocusable {
                    id: option
                    required property var modelData
                    required property int index
                    objectName: "favorites-sort-option-" + index
                    width: 200
                    height: 48
                    ringRadius: 8
                    ringWidth: 2
                    semanticsLabel: modelData.label
                    onActivate: {
                        menu.close()
                        root.chosen(modelData.value)
                    }
                    Item {
                        implicitWidth: 200
                        implicitHeight: 48
                    KxText {
                        x: 16
                        width: 168
                        height: 48
                        verticalAlignment: Text.AlignVCenter
                        style: KxTextStyles.sized(KxTextStyles.body, 14)
                        font.weight: Font.DemiBold
                        color: option.modelData.current ? Theme.gold : Theme.cream
                        text: option.modelData.label
                    }
                    }
                }
            }
        }
    }
}
