import QtQuick
import Korvanta

// A week arrow: the glyph in a 38 square with a thin outline; inert and grey when it has
// nowhere to go. The label is its tooltip and its spoken name.
Rectangle {
    id: root

    property string label: ""
    property string glyph: ""
    property bool enabledAction: true
    signal activated()

    // Screen readers hear an inert arrow as disabled.
    enabled: enabledAction
    width: 38
    height: 38
    radius: 10
    color: area.pressed && root.enabledAction ? Theme.surfaceHigh : "transparent"
    border.color: Theme.line
    border.width: 1

    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.onPressAction: if (root.enabledAction) root.activated()
    // A Tab stop: Return, Enter and Space do what a tap does.
    activeFocusOnTab: true
    Accessible.focusable: true
    Keys.onReturnPressed: if (root.enabledAction) root.activated()
    Keys.onEnterPressed: if (root.enabledAction) root.activated()
    Keys.onSpacePressed: if (root.enabledAction) root.activated()
    KxPlainFocus { target: root; radius: 10 }

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: root.glyph
        color: root.enabledAction ? Theme.cream : Theme.textFaint
        font.family: Theme.fontFamily
        font.pixelSize: 18
        Accessible.ignored: true
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: root.enabledAction ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (root.enabledAction) root.activated()
    }
    KxToolTip {
        text: root.label
        visible: area.containsMouse
        delay: 600
    }
}
