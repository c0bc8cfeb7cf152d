import QtQuick
import QtQuick.Controls
import Korvanta

// The guard around a TV shell's frame: a sidebar entry first in reading order, the page
// beside it (a banner above its stack of routed pages) with a sheet (in a loader) that
// can be closed under the focus.
Rectangle {
    id: root
    color: Theme.background

    property bool sheetShown: true

    KxFocusGuard {
        objectName: "guard"
        anchors.fill: parent
        active: true
        checkInterval: 600000

        FocusScope {
            anchors.fill: parent
            focus: true

            KxTvFocusable {
                objectName: "sidebar-entry"
                x: 10
                y: 10
                Rectangle { implicitWidth: 80; implicitHeight: 50; color: Theme.surfaceHigh }
            }
            FocusScope {
                objectName: "kx-tv-page"
                x: 120
                width: 500
                height: 400

                KxTvFocusable {
                    objectName: "banner"
                    x: 40
                    Rectangle { implicitWidth: 300; implicitHeight: 40; color: Theme.surfaceHigh }
                }
                StackView {
                    y: 60
                    width: 500
                    height: 340
                    initialItem: Item {
                        KxTvFocusable {
                            objectName: "page-entry"
                            x: 40
                            y: 140
                            Rectangle { implicitWidth: 100; implicitHeight: 50; color: Theme.surfaceHigh }
                        }
                    }
                }
            }
            Loader {
                objectName: "sheet"
                active: root.sheetShown
                x: 300
                y: 100
                sourceComponent: KxTvFocusable {
                    objectName: "sheet-entry"
                    Rectangle { implicitWidth: 100; implicitHeight: 50; color: Theme.surfaceHigh }
                }
            }
        }
    }
}
