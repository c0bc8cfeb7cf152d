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

    // The page dialog opened from the label, and the page it moved to (0: none yet): the
    // dialog gives the focus back to the label as it goes, after the move, and the label
    // passes it on to `focusHolder` then; when the label was still hidden then, and the
    // focus left on nothing, this pager passes it on as it shows again.
    property bool asking: false
    property int askedPage: 0
    function passAsked() {
        const page = askedPage
        asking = false
        askedPage = 0
        if (page > 0 && focusHolder)
            focusHolder.holdFocus(label.objectName, page)
    }
    onVisibleChanged: if (visible && askedPage > 0) Qt.callLater(() => {
        const now = Window.activeFocusItem
        if (root.askedPage > 0 && (!now || !now.activeFocusOnTab))
            root.passAsked()
    })

    Connections {
        target: root.story
        function onPageMoving(page) {
            const focused = [first, prev, label, next, last].find(c => c.activeFocus)
            if (focused)
                (root.focusHolder || root).holdFocus(focused.objectName, page)
            else if (root.asking && root.focusHolder)
                root.askedPage = page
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
        onTap: {
            root.asking = true
            root.story.askPage()
        }
        onActiveFocusChanged: if (activeFocus && root.asking)
            root.passAsked()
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
