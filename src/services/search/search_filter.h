// The four result filters of the search screen: the chip label, what is sent to the
// service, and the same rule applied on the client when the service did not filter.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct MovieCard;

// In chip order.
enum class SearchFilter { all, chinese, japanese, airing };

inline constexpr SearchFilter allSearchFilters[] = {SearchFilter::all, SearchFilter::chinese, SearchFilter::japanese,
                                                    SearchFilter::airing};

// "Tất cả", "Phim Trung", "Anime Nhật", "Đang ra".
QString searchFilterLabel(SearchFilter filter);
// The "country" sent with the query: "cn", "jp" or none.
std::optional<QString> searchFilterCountry(SearchFilter filter);
// The "status" sent with the query: "airing" or none.
std::optional<QString> searchFilterStatus(SearchFilter filter);
// "SearchFilter.chinese".
QString toString(SearchFilter filter);

// Whether a card belongs under the filter, judged from the card alone: the country text
// as the service names it ("Trung Quốc", "Nhật Bản") and the status code.
bool searchFilterMatches(SearchFilter filter, const MovieCard& card);
// The matching cards in their order; every card for `all`.
QList<MovieCard> applySearchFilter(const QList<MovieCard>& cards, SearchFilter filter);

}  // namespace kx
