/*
 * Builds the pager chips for a list split into pages of 50 chapters, working out targets from the
 * current page and disabling a chip that has nowhere to go.
 */
#include "features/story/tv_story_paging.h"

#include "features/story/story_detail_state.h"

#include <algorithm>

namespace kx {

QList<TvPagerChip> tvStoryPagerChips(qint64 page, qint64 pages, std::optional<qint64> resume) {
    // The upper bound is at least 1 because std::clamp needs low <= high; with 0 pages an enabled
    // chip still gets page 1.
    const auto to = [pages](bool enabled, qint64 target) {
        return enabled ? std::optional<qint64>(std::clamp<qint64>(target, 1, std::max<qint64>(pages, 1))) : std::nullopt;
    };
    // Back 100 from page 2 aims at page 0 and is clamped to 1, but on 100 needs both pages to
    // exist: on page 8 of 9 it is disabled while on 50 leads to 9.
    QList<TvPagerChip> chips{
        {QStringLiteral("story-page-first"), QStringLiteral("Đầu"), QStringLiteral("Trang đầu"), to(page > 1, 1)},
        {QStringLiteral("story-page-back2"), QStringLiteral("−100"), QStringLiteral("Lùi 100 chương"), to(page > 1, page - 2)},
        {QStringLiteral("story-page-prev"), QStringLiteral("−50"), QStringLiteral("Lùi 50 chương"), to(page > 1, page - 1)},
        {QStringLiteral("story-page-next"), QStringLiteral("+50"), QStringLiteral("Tới 50 chương sau"), to(page < pages, page + 1)},
        {QStringLiteral("story-page-next2"), QStringLiteral("+100"), QStringLiteral("Tới 100 chương sau"),
         to(page + 2 <= pages, page + 2)},
        {QStringLiteral("story-page-last"), QStringLiteral("Cuối"), QStringLiteral("Trang cuối"), to(page < pages, pages)},
    };
    if (resume)
        chips.push_back({QStringLiteral("story-page-resume"), QStringLiteral("Đang đọc"),
                         QStringLiteral("Về trang chứa chương đang đọc"),
                         to(true, StoryChapterPaging::pageOf(StoryChapterPaging::pageStartOf(*resume)))});
    return chips;
}

}  // namespace kx
