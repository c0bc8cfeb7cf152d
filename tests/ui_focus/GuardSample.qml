import QtQuick
import Korvanta

// The app wrapped in the guard: a page scope with two elements (the second can be
// removed) inside a shell scope, and a page whose plain root item (no scope, no
// control) can be given the focus, as a stack gives it to its page.
Rectangle {
    id: root
    color: Theme.background

    property bool guardActive: true
    property bool secondShown: true

    KxTvFocusGuard {
        objectName: "guard"
        anchors.fill: parent
        active: root.guardActive

        FocusScope {
            objectName: "shell"
            anchors.fill: parent
            focus: true

            FocusScope {
                objectName: "page"
                anchors.fill: parent
                focus: true

                KxTvFocusable {
                    objectName: "a"
                    x: 40
                    y: 40
                    Rectangle { implicitWidth: 100; implicitHeight: 50; color: Theme.surfaceHigh }
                }
                // A Loader is a focus scope of its own.
                Loader {
                    objectName: "b-loader"
                    active: root.secondShown
                    x: 200
                    y: 40
                    sourceComponent: KxTvFocusable {
                        objectName: "b"
                        Rectangle { implicitWidth: 100; implicitHeight: 50; color: Theme.surfaceHigh }
                    }
                }

                Item {
                    objectName: "plain-page"
                    y: 120
                    width: 400
                    height: 100

                    KxTvFocusable {
                        objectName: "c"
                        x: 40
                        Rectangle { implicitWidth: 100; implicitHeight: 50; color: Theme.surfaceHigh }
                    }
                }
            }
        }
    }
}
