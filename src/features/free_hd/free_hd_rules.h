// The free HD section's pure rules, shared by its list, detail and watch screens on every
// layout: episode ranges of 50 and their labels, episode, count, quality and fact texts,
// which source plays first and which next, which outside embed pages may be shown and the
// page that frames them, and the section's in-app and web paths.
#pragma once

#include "services/free_hd/free_hd_models.h"

#include <QDebug>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kx {

// One range of episodes: indexes start ..< end of the list.
struct FreeHdRange {
    int start = 0;
    int end = 0;
    QString label;

    bool operator==(const FreeHdRange&) const = default;
};
// "FreeHdRange(start, end, label)".
QDebug operator<<(QDebug debug, const FreeHdRange& range);

// The same for the TV detail view.
struct TvEpRange {
    int start = 0;
    int end = 0;
    QString label;

    bool operator==(const TvEpRange&) const = default;
};

// The hosts whose pages the embed web view may show (an outside video-embed service's,
// then the outside source's; their sub-domains too) and the base its page is given (the
// service's web root ending in "/").
struct FreeHdEmbedSettings {
    QStringList allowedHosts;
    QString base;

    bool operator==(const FreeHdEmbedSettings&) const = default;
};

// ---------------------------------------------------------------- episode ranges

// Steps of 50; a one-episode range is labelled with its name, a range whose first and
// last names are both ASCII digits with "first–last" (names unchanged), any other with
// positions from 1 ("51–100").
QList<FreeHdRange> episodeRanges(const QList<FreeHdEpisode>& episodes);
// The range that holds the episode of that key; the last range when there is no key or
// no range holds it; 0 with no ranges.
int rangeIndexOfKey(const QList<FreeHdRange>& ranges, const QList<FreeHdEpisode>& episodes,
                    const std::optional<QString>& key);
// The episodes of the first server of that name; else the title's own list.
QList<FreeHdEpisode> episodesForServer(const FreeHdDetail& detail, const std::optional<QString>& server);
// Steps of 50, labelled with the first and last names read as integers ("01" and "50"
// give 1–50, a single "7" gives 7–7), else with positions from 1.
QList<TvEpRange> tvEpisodeRanges(const QList<FreeHdEpisode>& episodes);

// ---------------------------------------------------------------- texts

// "Tập 12" for a name of ASCII digits, else the name.
QString episodeLabel(const FreeHdEpisode& episode);
// The trimmed name, with "Tập " before it when it begins with an ASCII digit.
QString tvEpisodeLabel(const QString& name);
// "12/24 tập" with a total of at least the count (and above 0), else "12 tập".
QString episodeCountText(qint64 count, std::optional<qint64> total);
// Phone: "1.234 bộ · xem miễn phí, không cần đăng nhập"; desktop: "1.234 bộ · trang 2/52"
// (no pages known reads /1).
QString listCountText(qint64 total, bool desktop = false, qint64 page = 1, qint64 pages = 1);
// "." between groups of three digits, whatever the locale; "-" before a negative number.
QString groupThousands(qint64 n);
// The trimmed note; "FHD" and "FULL HD" in any case read "Full HD".
QString qualityLabel(const QString& quality);
// The same, but only "FHD" reads "Full HD".
QString tvQualityLabel(const QString& quality);
// Year, country, language, quality (each when known) and "Hoàn thành" or "Đang chiếu".
QStringList detailFacts(const FreeHdDetail& detail);
// Origin name, year, country, language and quality joined with " · ", each when known.
QString tvDetailMeta(const FreeHdDetail& detail);
// Country and year joined with " · "; empty when neither is known.
QString cardMeta(const FreeHdCard& card);
// The progress note; for a finished title whose note begins with "Hoàn tất", its count
// ("12/12 tập", or "12 tập"), or nothing when it names none.
QString cardEpisodeTag(const FreeHdCard& card);

// ---------------------------------------------------------------- sources

// The distinct server names, in order of first appearance.
QStringList sourceServers(const QList<FreeHdSource>& sources);
// -1 without sources; with a preferred server its first stream, else its first source;
// else 0.
int pickSourceIndex(const QList<FreeHdSource>& sources, const std::optional<QString>& preferred);
// The source after the current one; none after the last (no wrap-around).
std::optional<int> nextSourceIndex(const QList<FreeHdSource>& sources, int current);
// The first stream (of that server when one is given), else the first source met.
std::optional<FreeHdSource> tvPickSource(const QList<FreeHdSource>& sources, const std::optional<QString>& server);
// The server of the first stream, else of the first source.
std::optional<QString> tvDefaultServer(const QList<FreeHdSource>& sources);

// ---------------------------------------------------------------- embed

// A strict HTTPS address without user information, on port 443 or none, whose host is an
// allowed host or a sub-domain of one. White space, control characters, backslashes and a
// "%" in the host refuse it, so what is checked is the host the web engine loads.
bool isAllowedEmbedUrl(const QString& url, const FreeHdEmbedSettings& settings);
// The page that frames the address in a full-size iframe (the address escaped for HTML).
QString freeHdEmbedHtml(const QString& url);
// The embed base address exactly, or "about:blank".
bool isFreeHdEmbedBase(const QString& url, const FreeHdEmbedSettings& settings);
// The embed view's one host rule, for its navigations and for every request of its pages
// (scripts, frames, pictures, media, XHR): an allowed embed address or the embed base.
bool isAllowedEmbedRequest(const QString& url, const FreeHdEmbedSettings& settings);

// ---------------------------------------------------------------- paths

// "/hoat-hinh/<slug>/xem?tap=<key>", with "&may-chu=<server>" for a non-empty server.
QString freeHdWatchPath(const QString& slug, const QString& key, const std::optional<QString>& server);
// The watch path with "?tap=<key>"; the TV never carries a server.
QString tvWatchPath(const QString& watchPath, const QString& key);
// "<base>/velmira-hd/<slug>/<key>", one trailing "/" of the base dropped.
QString freeHdWebWatchUrl(const QString& base, const QString& slug, const QString& key);

}  // namespace kx
