/*
 * Flattens the day groups into lines while one running index counts through the whole entry list,
 * which relies on the groups keeping that list's order.
 */
#include "features/library/tv_history_lines.h"

#include "features/library/library_logic.h"

namespace kx {

QList<TvHistoryLine> tvHistoryLines(const QList<HistoryItem>& entries, const QDateTime& now) {
    QList<TvHistoryLine> lines;
    int entry = 0;
    for (const HistoryGroup& group : groupHistoryByDay(entries, now)) {
        lines.append(TvHistoryHeaderLine{group.label});
        const int end = entry + int(group.items.size());
        // A day of three entries starting at index 4 has end 7 and gives (4, 5) and (6, none).
        for (; entry < end; entry += 2) {
            TvHistoryPairLine pair{entry, std::nullopt};
            if (entry + 1 < end)
                pair.right = entry + 1;
            lines.append(pair);
        }
        // An odd day overshoots by one, 8 instead of 7 in that case.
        entry = end;
    }
    return lines;
}

}  // namespace kx
