import QtQuick
import Korvanta

// Scopes to search: elements that traversal may not focus (hidden, disabled, out of
// the Tab chain) lie first in reading order; the first that may be focused sits in a
// nested scope; the empty scope holds only a plain rectangle.
Item {
    width: 600
    height: 400

    FocusScope {
        objectName: "scope"
        width: 600
        height: 300
        focus: true

        Item { objectName: "hidden"; x: 0; y: 0; width: 50; height: 50; activeFocusOnTab: true; visible: false }
        Item { objectName: "disabled"; x: 60; y: 0; width: 50; height: 50; activeFocusOnTab: true; enabled: false }
        Item { objectName: "not-in-chain"; x: 120; y: 0; width: 50; height: 50 }
        Item { objectName: "lower-left"; x: 0; y: 100; width: 50; height: 50; activeFocusOnTab: true }
        FocusScope {
            objectName: "nested"
            x: 300
            y: 20
            width: 200
            height: 60
            focus: true
            Item { objectName: "nested-element"; x: 10; y: 5; width: 50; height: 40; activeFocusOnTab: true; focus: true }
        }
    }

    FocusScope {
        objectName: "empty"
        y: 300
        width: 600
        height: 100
        Rectangle { width: 50; height: 50; color: "gray" }
    }
}
