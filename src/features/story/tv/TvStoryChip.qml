import QtQuick
import Korvanta

// The TV story pages' pill: light while focused, the kit's chosen look while selected.
KxTvFocusable {
    id: root

    signal select()

    property string label: ""
    property bool selected: false
    property bool selectable: true
    property string semanticLabel: ""

    actionSignal: "select"
    onActivate: select()
    enabled: selectable && hasAction
    ringRadius: 22
    ringWidth: 3
    ringGap: 2
    focusScale: 1
    semanticsLabel: semanticLabel !== "" ? semanticLabel : label
    // A reader is told the chosen chip of a set (an author, a tab, a chapter), as the
    // chosen look shows it.
    Accessible.selected: selected

    Rectangle {
        implicitWidth: face.implicitWidth + 36
        implicitHeight: 44
        radius: 22
        color: root.focused ? "#F4F2ED" : "#141C17"
        border.color: "#2A3A2F"
        border.width: 1
        KxSelectedLook {
            show: root.selected && !root.focused
            radius: parent.radius
        }
        KxText {
            id: face
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 36)
            text: root.label
            elide: Text.ElideRight
            maximumLineCount: 1
            style: StoryText.tv(16, root.focused ? "#0A0F0C" : root.selected ? "#E9C04F"
                                    : root.selectable ? "#C8D0CA" : "#7F8A82", 0,
                                root.focused || root.selected ? Font.Bold : Font.DemiBold)
        }
    }
}
