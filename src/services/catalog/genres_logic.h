// The genre browser's rules that need no service: the three option tables of its
// selects, reading the route query into filters, the sort options the service supports,
// the count line, and the links into it.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

namespace kx {

// One choice of a select; the "Tất cả" choice has a null value.
struct GenreOption {
    QString label;
    QVariant value;  // text, integer or null

    bool operator==(const GenreOption&) const = default;
};

// "Tất cả" (null), "Phim Trung" ("cn"), "Anime Nhật" ("jp").
const QList<GenreOption>& genreOriginOptions();
// "Tất cả" (null), "Đang ra" (0), "Hoàn thành" (2).
const QList<GenreOption>& genreStatusOptions();
// "latest", "views", "likes", "year", "score", in this order.
const QList<GenreOption>& genreSortOptions();
// "likes" and "year" work only when the service applies filters itself.
bool genreSortNeedsFilters(const QString& sort);

// What a route query asks for; each field only when it matches the tables.
struct ParsedGenreFilters {
    std::optional<QString> category;
    std::optional<QString> country;
    std::optional<QString> sort;
    std::optional<int> status;

    bool operator==(const ParsedGenreFilters&) const = default;
};

// Trimmed, or none when empty after trimming.
std::optional<QString> parseGenreQuery(const std::optional<QString>& value);
// Reads "the-loai", "nguon", "trang-thai" and "sap-xep"; anything outside the tables is
// dropped silently.
ParsedGenreFilters parseGenreFilters(const QMap<QString, QString>& query);

// All five sorts unless `supported` is exactly false; then without "likes" and "year".
QList<GenreOption> genreSortOptionsFor(std::optional<bool> supported);

// "1.234 phim thuộc thể loại Hành động", compact "1.234 phim · Hành động", "1.234 phim"
// without a title.
QString genreCountText(const QString& categoryTitle, qint64 total, bool compact = false);

// "/the-loai" with "trang-thai" (the status in decimal) and then "sap-xep" as query
// parameters, each only when given; just "/the-loai" with neither.
QString genresPath(std::optional<int> status = std::nullopt, const std::optional<QString>& sort = std::nullopt);
// All airing titles, newest first: "/the-loai?trang-thai=0&sap-xep=latest".
const QString& genresAiringPath();

}  // namespace kx
