import QtQuick
import Korvanta

// No title matches: with a filter chosen the message names it and offers "Xóa bộ lọc";
// otherwise it names the query. A search that ends with nothing is told, title and
// message, as soon as this shows.
KxEmptyState {
    id: root
    objectName: "search-no-results"

    required property SearchViewState searchState

    icon: KxIcons.search
    title: "Không tìm thấy"
    message: searchState.emptyMessage
    actionLabel: searchState.emptyFiltered ? "Xóa bộ lọc" : ""
    onAction: root.searchState.clearFilter()

    KxAnnouncement {
        objectName: "search-no-results-told"
        text: root.visible ? root.title + ". " + root.message : ""
    }
}
