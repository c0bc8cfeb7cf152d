import QtQuick
import QtQuick.Controls
import Korvanta

// Shows one navigator of the router: its pages are pushed, popped and replaced exactly
// as the navigator announces.
StackView {
    id: stack

    property QtObject navigator
    property bool ready: false

    function components(pages) {
        const list = []
        for (let i = 0; i < pages.length; ++i) {
            list.push(pages[i].component)
            list.push(pages[i].properties)
        }
        return list
    }

    function reload() {
        stack.clear(StackView.Immediate)
        if (stack.navigator && stack.navigator.depth > 0)
            stack.push(components(stack.navigator.pages), StackView.Immediate)
    }

    // Keeps the bottom `keep` pages and puts `added` above them.
    function apply(keep, added) {
        if (keep < stack.depth)
            LeftPageMemory.pagesLeaving(stack.Window.window)
        if (added.length === 0) {
            if (keep > 0)
                stack.pop(stack.get(keep - 1, StackView.ForceLoad))
            else
                stack.clear()
        } else if (keep >= stack.depth) {
            stack.push(components(added))
        } else if (keep === 0) {
            stack.replace(null, components(added))
        } else {
            stack.replace(stack.get(keep, StackView.ForceLoad), components(added))
        }
    }

    onNavigatorChanged: if (ready) reload()
    Component.onCompleted: {
        ready = true
        reload()
    }

    Connections {
        target: stack.navigator
        function onStackChanged(keep, added) { stack.apply(keep, added) }
    }
}
