import QtQuick
import Korvanta

// One tab chip of the TV shop: a 48-high pill, light while focused, the kit's chosen look
// while selected. The selected chip asks for the first focus; activating a chip chooses it.
KxTvFocusable {
    id: root

    property string key: ""
    property string label: ""
    property bool selected: false
    signal chosen()

    objectName: "tv-shop-tab-" + key
    width: caption.implicitWidth + 44
    height: 48
    focusScale: 1.04
    ringRadius: 24
    autofocus: selected
    semanticsLabel: label
    Accessible.name: label
    // A reader hears which tab is chosen, as the screen shows it.
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.selected: selected
    onActivate: root.chosen()

    // One frame of the chip's own size: the focusable's content area has none.
    Item {
        width: root.width
        height: root.height
        Rectangle {
            width: root.width
            height: root.height
            radius: 24
            color: root.focused ? Theme.cream : Theme.surface
            Behavior on color { ColorAnimation { duration: 120 } }
            KxSelectedLook {
                show: root.selected && !root.focused
                radius: parent.radius
            }
        }
        Text {
            id: caption
            x: (root.width - implicitWidth) / 2
            y: (root.height - implicitHeight) / 2
            text: root.label
            textFormat: Text.PlainText
            maximumLineCount: 1
            color: root.focused ? Theme.background : root.selected ? Theme.gold : Theme.textLight
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: root.focused || root.selected ? Font.Bold : Font.DemiBold
        }
    }
}
