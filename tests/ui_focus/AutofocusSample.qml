import QtQuick
import Korvanta

// A focusable that asks for focus when shown, beside one that may already have it.
Item {
    width: 400
    height: 200
    required property bool preFocused

    Item {
        objectName: "already"
        width: 50
        height: 50
        activeFocusOnTab: true
        focus: parent.preFocused
    }
    KxTvFocusable {
        objectName: "eager"
        x: 100
        autofocus: true
        Rectangle { implicitWidth: 80; implicitHeight: 40; color: Theme.surfaceHigh }
    }
}
