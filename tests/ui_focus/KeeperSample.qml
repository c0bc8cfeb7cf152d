import QtQuick
import Korvanta

// An element outside, and a panel shown on demand whose keeper holds two elements (the
// first in reading order is declared last), a scope with an element of its own (as a list
// or grid view) and a second one (as a button row in a Loader); or an empty keeper.
Rectangle {
    id: root
    color: Theme.background

    property bool panelShown: false
    property bool emptyShown: false

    Item {
        // A bare element: focusing it draws nothing, so no frame follows.
        objectName: "outside"
        x: 20
        y: 20
        width: 80
        height: 40
        activeFocusOnTab: true
    }

    Loader {
        active: root.panelShown
        x: 200
        y: 20
        sourceComponent: KxFocusKeeper {
            objectName: "keeper"
            width: 400
            height: 300

            KxTvFocusable {
                objectName: "second"
                x: 0
                y: 120
                onActivate: {}
                Rectangle { implicitWidth: 120; implicitHeight: 50; color: Theme.surfaceHigh }
            }
            KxTvFocusable {
                objectName: "first"
                x: 150
                y: 10
                onActivate: {}
                Rectangle { implicitWidth: 120; implicitHeight: 50; color: Theme.surfaceHigh }
            }
            FocusScope {
                objectName: "inner-scope"
                y: 200
                width: 300
                height: 50
                // An element within the nested scope, as in a list or grid view.
                KxTvFocusable {
                    objectName: "inner-element"
                    x: 150
                    onActivate: {}
                    Rectangle { implicitWidth: 120; implicitHeight: 50; color: Theme.surfaceHigh }
                }
            }
            // An element within a scope of its own, as a button row in a Loader.
            FocusScope {
                y: 250
                width: 200
                height: 50
                KxTvFocusable {
                    objectName: "nested"
                    onActivate: {}
                    Rectangle { implicitWidth: 120; implicitHeight: 40; color: Theme.surfaceHigh }
                }
            }
        }
    }

    Loader {
        active: root.emptyShown
        x: 200
        y: 20
        sourceComponent: KxFocusKeeper {
            objectName: "empty-keeper"
            width: 200
            height: 100
            Rectangle { anchors.fill: parent; color: Theme.surface }
        }
    }
}
