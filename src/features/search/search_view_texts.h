// The texts the search page's views show around its results: the error and no-results
// states, a recent entry's remove tooltip and the stories header with its row count.
#pragma once

#include "services/search/search_filter.h"

#include <QString>

#include <exception>

namespace kx {

struct SearchErrorTexts {
    QString title;    // "Mất kết nối mạng" or "Không tải được dữ liệu"
    QString message;  // the service error's message; empty for anything else
    bool network = false;
};
SearchErrorTexts searchErrorTexts(const std::exception_ptr& error);

// The filtered form names the filter; the plain form names the query.
QString searchNoResultsMessage(SearchFilter filter, const QString& query);

// `Xóa "naruto"`.
QString searchRecentRemoveTooltip(const QString& entry);

// "Truyện (3)", "Truyện (6+)".
QString searchStoriesHeader(qsizetype shown);
// How many stories the section shows: on phone with the keyboard up at most 2.
qsizetype searchStoriesShownCount(qsizetype count, bool phone, double bottomInset);

}  // namespace kx
