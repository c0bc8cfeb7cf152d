// The watch history as shown: the entries loaded so far and the paging flags.
#pragma once

#include "data/models/history.h"

#include <QList>

#include <optional>

namespace kx {

struct HistoryListState {
    QList<HistoryItem> items;  // in the service's order, later pages appended
    bool hasMore = false;      // the last page fetched was full
    qint64 page = 1;           // the last page fetched
    bool loadingMore = false;
    bool loadMoreFailed = false;

    struct Changes {
        std::optional<QList<HistoryItem>> items;
        std::optional<bool> hasMore;
        std::optional<qint64> page;
        std::optional<bool> loadingMore;
        std::optional<bool> loadMoreFailed;
    };
    HistoryListState copyWith(const Changes& changes) const {
        HistoryListState next = *this;
        if (changes.items)
            next.items = *changes.items;
        if (changes.hasMore)
            next.hasMore = *changes.hasMore;
        if (changes.page)
            next.page = *changes.page;
        if (changes.loadingMore)
            next.loadingMore = *changes.loadingMore;
        if (changes.loadMoreFailed)
            next.loadMoreFailed = *changes.loadMoreFailed;
        return next;
    }
    bool operator==(const HistoryListState&) const = default;
};

// An entry taken out of the list and the index it had then; kept in ascending index order.
struct HiddenHistoryEntry {
    qsizetype index = 0;
    HistoryItem item;
    bool operator==(const HiddenHistoryEntry&) const = default;
};
using HiddenHistoryEntries = QList<HiddenHistoryEntry>;

}  // namespace kx
