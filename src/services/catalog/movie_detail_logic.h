// What the title page shows without drawing it: episode ranges, the watch target, the
// newest episode, tags and labels of the title, its images, sources and the VIP price.
#pragma once

#include "data/models/movie_detail.h"
#include "data/models/progress.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

// A forward declaration is enough for the list reference below; code that builds or reads such a
// list needs the full type.
struct VipPlan;

// A half-open block of list positions, so end - start is its size. The label carries episode
// numbers, which need not match the positions.
struct EpisodeRange {
    qsizetype start = 0;  // first index, inclusive
    qsizetype end = 0;    // one past the last index
    QString label;

    QString toString() const;
    friend bool operator==(const EpisodeRange&, const EpisodeRange&) = default;
};
size_t qHash(const EpisodeRange& range, size_t seed = 0);

// Why an episode was picked: no progress yet, an unfinished one, the one after a finished one, or
// a finished last one.
enum class WatchKind { start, resume, next, rewatch };

// The episode the main play button leads to. It holds its own copy, so it outlives the list it
// came from.
struct WatchTarget {
    Episode episode;
    // Position in the list given to resolveWatchTarget; it is meaningless once that list is
    // reordered.
    qsizetype index = 0;
    WatchKind kind = WatchKind::start;

    QString label() const;
    friend bool operator==(const WatchTarget&, const WatchTarget&) = default;
};

struct LatestEpisodeTarget {
    Episode episode;
    qsizetype index = 0;

    QString label() const;
    friend bool operator==(const LatestEpisodeTarget&, const LatestEpisodeTarget&) = default;
};

// Tells the pictures apart so that imageIndexOf can open the gallery at the poster or the banner;
// gallery pictures are "other".
enum class DetailImageKind { poster, banner, other };

struct DetailImage {
    QString url;
    DetailImageKind kind = DetailImageKind::other;
    friend bool operator==(const DetailImage&, const DetailImage&) = default;
};

// In this order: who may play.
enum class PlayGate { login, vip, allowed };

using ProgressMap = QHash<QString, ProgressItem>;

std::optional<qint64> episodeNumber(const Episode& episode);
QList<EpisodeRange> buildEpisodeRanges(const QList<Episode>& episodes);
qsizetype rangeIndexOf(const QList<EpisodeRange>& ranges, qsizetype episodeIndex);
// The progress map is looked up by episode id; records of episodes outside the list are ignored.
std::optional<WatchTarget> resolveWatchTarget(const QList<Episode>& episodes, const ProgressMap& progress);
// Pass the target resolved from the same list, since the two are compared by index as well as by
// id.
std::optional<LatestEpisodeTarget> resolveLatestEpisode(const QList<Episode>& episodes,
                                                        const std::optional<WatchTarget>& target);
QString episodeInlineTitle(const Episode& episode);
QString tvEpisodeTitle(const Episode& episode, qsizetype index);
QString vipButtonLabel(std::optional<qint64> monthlyPrice);
std::optional<qint64> minMonthlyPrice(const QList<VipPlan>& plans);
QList<DetailImage> buildDetailImages(const MovieDetail& detail);
qsizetype imageIndexOf(const QList<DetailImage>& images, DetailImageKind kind);
// Needs at least one source of kind "mkv"; an episode without sources gives false here and in the
// two checks below.
bool canDownloadEpisode(const Episode& episode);
bool isHlsOnlyEpisode(const Episode& episode);
bool canOfferDownload(const Episode& episode);
QList<Episode> unwatchedEpisodes(const QList<Episode>& episodes, const ProgressMap& progress);
std::optional<QString> qualityTagLabel(const MovieDetail& detail);
QString sourceVariantTag(const EpisodeSource& source);
QStringList languageTagLabels(const MovieDetail& detail);
std::optional<QString> episodeCountLabel(const MovieDetail& detail);
std::optional<QString> episodesTagLabel(const MovieDetail& detail);
QStringList tvDetailTags(const MovieDetail& detail);
QString sourceLabel(const EpisodeSource& source);
QStringList episodeSourceLines(const Episode& episode);
QString episodeMeta(const Episode& episode);
QString episodeImageUrl(const Episode& episode, const MovieDetail& detail);
// "Chưa", a whole percentage or "Xong"; no record reads "Chưa".
QString watchedLabel(const std::optional<ProgressItem>& item);
double progressFraction(const std::optional<ProgressItem>& item);
QString formatCompactCount(qint64 count);

}  // namespace kx
