// The episode block's rows, shared by the title page and the watch page: which range of
// 50 is shown, its pills and its cells.
#pragma once

#include "features/free_hd/free_hd_rules.h"

#include <QVariantList>

#include <optional>

namespace kx {

// The range shown: the one picked, else the one holding `key` (the last without one),
// kept within the ranges; 0 with none.
int freeHdRangeInForce(const QList<FreeHdRange>& ranges, const QList<FreeHdEpisode>& episodes,
                       std::optional<int> picked, const std::optional<QString>& key);
// One pill per range ({label, selected}); none for fewer than two ranges.
QVariantList freeHdRangePills(const QList<FreeHdRange>& ranges, int inForce);
// The cells of `range` ({key, name, spoken, current}); `current` marks the episode of `key`.
QVariantList freeHdEpisodeCells(const QList<FreeHdEpisode>& episodes, const FreeHdRange& range,
                                const std::optional<QString>& key);

}  // namespace kx
