// The TV rankings' two-column list: an optional header as the first item, then lines of
// two rows side by side, the right one empty when the count is odd.
#pragma once

#include <QList>

#include <optional>

namespace kx {

struct TvTwoColumnLine {
    bool header = false;
    int left = -1;  // row indexes; -1 on the header line
    std::optional<int> right;
    bool operator==(const TvTwoColumnLine&) const = default;
};

QList<TvTwoColumnLine> twoColumns(int rowCount, bool header);

}  // namespace kx
