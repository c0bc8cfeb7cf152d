import QtQuick
import QtQuick.Controls
import Korvanta

// A stack under the guard, as the app's routes are: pages with a plain root item around
// the scope of their controls (the stack gives its focus to that root), a title page
// with two controls and a page pushed over it whose control takes the focus.
KxFocusGuard {
    objectName: "guard"
    width: 600
    height: 300
    active: true

    function cover() { stack.push(coverPage, {}, StackView.Immediate) }
    function uncover() { stack.pop(StackView.Immediate) }

    StackView {
        id: stack
        anchors.fill: parent
        focus: true
        initialItem: Item {
            objectName: "title-page"
            FocusScope {
                anchors.fill: parent
                focus: true
                KxTvFocusable {
                    objectName: "first"
                    x: 40
                    y: 40
                    autofocus: true
                    Rectangle { implicitWidth: 100; implicitHeight: 50; color: Theme.surfaceHigh }
                }
                KxTvFocusable {
                    objectName: "second"
                    x: 200
                    y: 40
                    Rectangle { implicitWidth: 100; implicitHeight: 50; color: Theme.surfaceHigh }
                }
            }
        }
    }

    Component {
        id: coverPage
        Item {
            objectName: "cover-page"
            FocusScope {
                anchors.fill: parent
                focus: true
                KxTvFocusable {
                    objectName: "cover-button"
                    autofocus: true
                    Rectangle { implicitWidth: 100; implicitHeight: 50; color: Theme.surfaceHigh }
                }
            }
        }
    }
}
