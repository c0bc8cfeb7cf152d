/*
 * Builds the Vietnamese texts around the search results from plain values, and decides how many
 * stories show, a count the header text then takes as its input.
 */
#include "features/search/search_view_texts.h"

#include "core/network/api_exception.h"

namespace kx {

namespace {

QString quotedForSearch(const QString& text) {
    return u'"' + text + u'"';
}

}  // namespace

SearchErrorTexts searchErrorTexts(const std::exception_ptr& error) {
    SearchErrorTexts texts{QStringLiteral("Không tải được dữ liệu"), {}, false};
    if (!error)
        return texts;
    // Rethrowing is how the type behind an exception_ptr is found. Anything but an ApiException
    // keeps the general title and an empty message.
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& api) {
        texts.network = api.isNetwork();
        texts.message = api.message();
        if (texts.network)
            texts.title = QStringLiteral("Mất kết nối mạng");
    } catch (...) {
    }
    return texts;
}

QString searchNoResultsMessage(SearchFilter filter, const QString& query) {
    if (filter != SearchFilter::all) {
        return QStringLiteral("Không có phim nào khớp bộ lọc ") + quotedForSearch(searchFilterLabel(filter))
            + QStringLiteral(". Thử chọn ") + quotedForSearch(searchFilterLabel(SearchFilter::all)) + u'.';
    }
    return QStringLiteral("Không có phim nào khớp với ") + quotedForSearch(query) + QStringLiteral(". Thử từ khóa khác.");
}

QString searchRecentRemoveTooltip(const QString& entry) {
    return QStringLiteral("Xóa ") + quotedForSearch(entry);
}

QString searchStoriesHeader(qsizetype shown) {
    // The plus sign starts at 6, the value of searchStoriesLimit, since a full list may have been
    // cut there; keep the two in step.
    return QStringLiteral("Truyện (") + QString::number(shown) + (shown >= 6 ? QStringLiteral("+)") : QStringLiteral(")"));
}

qsizetype searchStoriesShownCount(qsizetype count, bool phone, double bottomInset) {
    // Five stories become 2, while one or two stay as they are.
    if (phone && bottomInset > 0 && count > 2)
        return 2;
    return count;
}

}  // namespace kx
