// The TV history list: each day's label as a header line, then its entries two at a
// time side by side; an odd last entry of a day stands alone.
#pragma once

#include "data/models/history.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace kx {

struct TvHistoryHeaderLine {
    QString label;
    bool operator==(const TvHistoryHeaderLine&) const = default;
};

// Entries are indexes into the list given to tvHistoryLines.
struct TvHistoryPairLine {
    int left = 0;
    std::optional<int> right;
    bool operator==(const TvHistoryPairLine&) const = default;
};

using TvHistoryLine = std::variant<TvHistoryHeaderLine, TvHistoryPairLine>;

QList<TvHistoryLine> tvHistoryLines(const QList<HistoryItem>& entries, const QDateTime& now);

}  // namespace kx
