import QtQuick
import QtQuick.Controls.Basic
import Korvanta

// The app wrapped in the guard: a page scope with two elements (the second can be
// removed) inside a shell scope, and a page whose plain root item (no scope, no
// control) can be given the focus, as a stack gives it to its page, and a lower part
// whose sheet (in a loader) can be closed, and a drop-down list (a control that is a
// focus scope for its own parts).
Rectangle {
    id: root
    color: Theme.background

    property bool guardActive: true
    property bool secondShown: true
    property bool sheetShown: true

    KxFocusGuard {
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
                    objectName: "lower-part"
                    y: 250
                    width: 600
                    height: 100

                    KxTvFocusable {
                        objectName: "e"
                        x: 300
                        Rectangle { implicitWidth: 100; implicitHeight: 50; color: Theme.surfaceHigh }
                    }
                    Loader {
                        objectName: "sheet"
                        active: root.sheetShown
                        x: 40
                        sourceComponent: KxTvFocusable {
                            objectName: "f"
                            Rectangle { implicitWidth: 100; implicitHeight: 50; color: Theme.surfaceHigh }
                        }
                    }
                }

                ComboBox {
                    objectName: "choice"
                    x: 40
                    y: 360
                    width: 160
                    focusPolicy: Qt.TabFocus
                    model: ["Một", "Hai"]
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
