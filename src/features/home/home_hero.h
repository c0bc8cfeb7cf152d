// The home page's featured title: which card it is, and the texts the hero shows from the
// card and the title's detail (missing while it loads or after it failed).
#pragma once

#include "data/models/movie_detail.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct HomeHeroInfo {
    MovieCard card;
    std::optional<MovieDetail> detail;
    QString qualityTag;                 // never empty
    std::optional<QString> episodeTag;  // "Tập 12 mới", "Tập 24", "Hoàn tất"
    QString languageLine;               // may be empty
    std::optional<qint64> episodeNumber;
    std::optional<Episode> latestEpisode;

    static HomeHeroInfo of(const MovieCard& card, const std::optional<MovieDetail>& detail);
    // The detail's banner, else the card's poster.
    QString image() const;
    // The detail's description, trimmed; empty without a detail.
    QString description() const;

    bool operator==(const HomeHeroInfo&) const = default;
};

// The first card with an alias, hot list first; none without one.
std::optional<MovieCard> pickHeroMovie(const QList<MovieCard>& hot, const QList<MovieCard>& latest);
// The detail's last episode.
std::optional<Episode> latestEpisode(const std::optional<MovieDetail>& detail);
// The first run of digits; none without one or when it is 0.
std::optional<qint64> leadingEpisodeNumber(const QString& text);
std::optional<qint64> heroEpisodeNumber(const MovieCard& card, const std::optional<MovieDetail>& detail);
std::optional<QString> heroEpisodeTag(const MovieCard& card, const std::optional<MovieDetail>& detail);
// "Tiếng Nhật · Thuyết minh · Phụ đề Việt", else the card's country, else empty.
QString heroLanguageLine(const MovieCard& card, const std::optional<MovieDetail>& detail);
// "4K Dolby Vision", "1080p HDR", "4K".
QString heroQualityTag(const std::optional<MovieDetail>& detail);

}  // namespace kx
