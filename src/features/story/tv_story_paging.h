// The paging chips of the TV story page: first, back 100, back 50, on 50, on 100, last
// and, with a chapter to read on from, its page. A chip without a target page is
// disabled.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct TvPagerChip {
    QString key;
    QString label;
    QString spoken;
    // The page it leads to, within 1..pages; none while disabled.
    std::optional<qint64> page;
    bool operator==(const TvPagerChip&) const = default;
};

// The chips on page `page` of `pages`; `resume` is the chapter to read on from.
QList<TvPagerChip> tvStoryPagerChips(qint64 page, qint64 pages, std::optional<qint64> resume);

}  // namespace kx
