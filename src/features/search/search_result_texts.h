// The short texts of search results: a title poster's origin badge and meta line, and a
// story row's meta line.
#pragma once

#include <QString>

#include <optional>

namespace kx {

struct MovieCard;
struct Story;

// "Trung", "Nhật", or the country text itself; none when the card names no country.
std::optional<QString> searchLangBadge(const MovieCard& card);
// "Phim lẻ" or "Tập …", then the status word, joined by " · "; empty when neither is known.
QString searchMeta(const MovieCard& card);
// The author, "<n> chương" and "có audio", joined by " · ".
QString searchStoryMeta(const Story& story);

}  // namespace kx
