import QtQuick
import Korvanta

// The story page's pager: first, previous, "Trang p / P" (tap for the page dialog),
// next, last.
Row {
    id: root

    required property StoryDetailState story
    objectName: "story-pager-" + story.currentPage
    spacing: 4

    KxIconButton {
        objectName: "story-page-first"
        enabled: root.story.currentPage > 1
        opacity: enabled ? 1 : 0.4
        icon: PageIcons.first
        label: "Trang đầu"
        Accessible.name: "Trang đầu"
        onPressed: root.story.goToPage(1)
    }
    KxIconButton {
        objectName: "story-page-prev"
        enabled: root.story.currentPage > 1
        opacity: enabled ? 1 : 0.4
        icon: KxIcons.back
        label: "Trang trước"
        Accessible.name: "Trang trước"
        onPressed: root.story.goToPage(root.story.currentPage - 1)
    }
    StoryTap {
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
        objectName: "story-page-next"
        enabled: root.story.currentPage < root.story.pageCount
        opacity: enabled ? 1 : 0.4
        icon: KxIcons.chevronRight
        label: "Trang sau"
        Accessible.name: "Trang sau"
        onPressed: root.story.goToPage(root.story.currentPage + 1)
    }
    KxIconButton {
        objectName: "story-page-last"
        enabled: root.story.currentPage < root.story.pageCount
        opacity: enabled ? 1 : 0.4
        icon: PageIcons.last
        label: "Trang cuối"
        Accessible.name: "Trang cuối"
        onPressed: root.story.goToPage(root.story.pageCount)
    }
}
