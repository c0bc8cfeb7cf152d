import QtQuick
import QtQuick.Controls
import Korvanta

// An inner stack on the first page of an outer stack; a second outer page covers both.
// `late` makes a focusable that asks for focus appear on the inner stack's current page.
StackView {
    id: outer
    width: 400
    height: 200
    property bool late: false

    initialItem: Item {
        objectName: "shell-page"
        StackView {
            anchors.fill: parent
            initialItem: Item {
                objectName: "inner-page"
                Loader {
                    active: outer.late
                    sourceComponent: KxTvFocusable {
                        objectName: "late"
                        autofocus: true
                        Rectangle { implicitWidth: 80; implicitHeight: 40; color: Theme.surfaceHigh }
                    }
                }
            }
        }
    }

    Component {
        id: cover
        Item {
            objectName: "cover-page"
            KxTvFocusable {
                objectName: "cover-button"
                Rectangle { implicitWidth: 80; implicitHeight: 40; color: Theme.surfaceHigh }
            }
        }
    }
    Component.onCompleted: outer.push(cover, {}, StackView.Immediate)
}
