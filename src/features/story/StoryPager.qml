import QtQuick
import Korvanta

// The story page's pager: first, previous, "Trang p / P" (tap for the page dialog),
// next, last. As the page moves, the focus on one of its controls goes to the same
// control of `focusHolder` (this pager when not given: the pager under the list hides
// while the new page loads), or to its page label when that control has nothing to
// lead to on the new page.
Row {
    id: root

    required property StoryDetailState story
    property Item focusHolder: null
    objectName: "story-pager-" + story.currentPage
    spacing: 4

    // Focuses this pager's control named `name` as it will be on `page`.
    function holdFocus(name, page) {
        const back = name === "story-page-first" || name === "story-page-prev"
        const on = name === "story-page-next" || name === "story-page-last"
        const usable = back ? page > 1 : on ? page < story.pageCount : name === label.objectName
        const control = usable ? [first, prev, label, next, last].find(c => c.objectName === name) : label
        if (control && !control.activeFocus)
            control.forceActiveFocus(Qt.OtherFocusReason)
    }

    Connections {
        target: root.story
        function onPageMoving(page) {
            const focused = [first, prev, label, next, last].find(c => c.activeFocus)
            if (focused)
                (root.focusHolder || root).holdFocus(focused.objectName, page)
        }
    }

    KxIconButton {
        id: first
        objectName: "story-page-first"
        enabled: root.story.currentPage > 1
        opacity: enabled ? 1 : 0.4
        icon: PageIcons.first
        label: "Trang đầu"
        Accessible.name: "Trang đầu"
        onPressed: root.story.goToPage(1)
    }
    KxIconButton {
        id: prev
        objectName: "story-page-prev"
        enabled: root.story.currentPage > 1
        opacity: enabled ? 1 : 0.4
        icon: KxIcons.back
        label: "Trang trước"
        Accessible.name: "Trang trước"
        onPressed: root.story.goToPage(root.story.currentPage - 1)
    }
    StoryTap {
        id: label
        objectName: "story-page-label"
        width: pagerText.implicitWidth + 24
        height: 44
        enabled: root.story.pageCount >= 2
        semanticLabel: root.story.pagerSpoken
        onTap: root.story.askPage()
        KxText {
            id: pagerText
            anchors.centerIn: parent
            text: root.story.pagerLabel
            style: StoryText.style(14, Theme.gold, 0, Font.Bold)
        }
    }
    KxIconButton {
        id: next
        objectName: "story-page-next"
        enabled: root.story.currentPage < root.story.pageCount
        opacity: enabled ? 1 : 0.4
        icon: KxIcons.chevronRight
        label: "Trang sau"
        Accessible.name: "Trang sau"
        onPressed: root.story.goToPage(root.story.currentPage + 1)
    }
    KxIconButton {
        id: last
        objectName: "story-page-last"
        enabled: root.story.currentPage < root.story.pageCount
        opacity: enabled ? 1 : 0.4
        icon: PageIcons.last
        label: "Trang cuối"
        Accessible.name: "Trang cuối"
        onPressed: root.story.goToPage(root.story.pageCount)
    }
}
