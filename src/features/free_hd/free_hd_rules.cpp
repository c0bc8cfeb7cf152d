/*
 * Holds the free section's rules as functions without shared state: episode ranges and their
 * labels, the texts on cards and detail pages, the choice of a source, the addresses an embed may
 * load and the paths to the watch page. Several rules come in two forms, and the `tv` one differs
 * on purpose-made details such as number parsing or fallbacks, so a change to one does not carry
 * over to the other. Ranges are half-open index pairs into the episode list they were made from,
 * and must be used with that same list.
 */
#include "features/free_hd/free_hd_rules.h"

#include "core/links/safe_links.h"
#include "core/player/playback_address_rules.h"
#include "platform/router/uri_encoding.h"
#include "ui/nav/routes.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace kx {

namespace {

constexpr int freeHdRangeSize = 50;
const QString freeHdRangeDash = QStringLiteral("\u2013");

// An empty text is no number; without this test all_of would answer true for it.
bool isAsciiDigits(const QString& text) {
    if (text.isEmpty())
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool startsWithAsciiDigit(const QString& text) {
    return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9';
}

// Decimal digits with an optional sign, within 64 bits.
std::optional<qint64> freeHdInteger(const QString& text) {
    // The digits are checked first because toLongLong also accepts blanks around a number. "+12"
    // gives 12, "--5" gives none, and a value beyond 64 bits fails through `ok`.
    const QString digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.mid(1) : text;
    if (!isAsciiDigits(digits))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Takes a zero-based start and an exclusive end, so 50 and 100 read "51–100".
QString positionLabel(int start, int end) {
    return QString::number(start + 1) + freeHdRangeDash + QString::number(end);
}

QString countryText(const std::optional<FreeHdCountry>& country) {
    return country ? labelOf(*country) : QString();
}

QString upperTrimmed(const QString& quality) {
    return quality.trimmed().toUpper();
}

// The text between "://" and the path, query or fragment, as written.
QString writtenAuthority(const QString& url) {
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return {};
    const QString rest = url.mid(scheme + 3);
    // The earliest of the three delimiters ends the authority: "host?a/b" gives "host", although
    // the slash is looked for first. A port or user part stays in.
    qsizetype end = rest.size();
    for (const QChar delimiter : {u'/', u'?', u'#'}) {
        const qsizetype at = rest.indexOf(delimiter);
        if (at >= 0)
            end = std::min(end, at);
    }
    return rest.left(end);
}

// Makes the text fit between double quotes; a bare quote would end the attribute early.
QString escapeForAttribute(QString text) {
    // The ampersand first, so the entities made after it are not escaped again.
    text.replace(u'&', QLatin1String("&amp;"));
    text.replace(u'"', QLatin1String("&quot;"));
    text.replace(u'<', QLatin1String("&lt;"));
    text.replace(u'>', QLatin1String("&gt;"));
    return text;
}

}  // namespace

QDebug operator<<(QDebug debug, const FreeHdRange& range) {
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << "FreeHdRange(" << range.start << ", " << range.end << ", " << range.label << ")";
    return debug;
}

// Cuts the list into blocks of 50, the last one shorter: 120 episodes give 0 to 50, 50 to 100 and
// 100 to 120. No episodes give no ranges.
QList<FreeHdRange> episodeRanges(const QList<FreeHdEpisode>& episodes) {
    QList<FreeHdRange> ranges;
    const int length = int(episodes.size());
    for (int i = 0; i < length; i += freeHdRangeSize) {
        const int end = std::min(i + freeHdRangeSize, length);
        const QString& first = episodes[i].name;
        const QString& last = episodes[end - 1].name;
        QString label;
        // A block of one episode, such as the last of 101, carries that episode's name alone.
        // Otherwise both end names must be plain digits, or the label falls back to positions.
        if (end == i + 1)
            label = first;
        else if (isAsciiDigits(first) && isAsciiDigits(last))
            label = first + freeHdRangeDash + last;
        else
            label = positionLabel(i, end);
        ranges.append({i, end, label});
    }
    return ranges;
}

int rangeIndexOfKey(const QList<FreeHdRange>& ranges, const QList<FreeHdEpisode>& episodes,
                    const std::optional<QString>& key) {
    // This 0 is no valid index, as there is no range to point to.
    if (ranges.isEmpty())
        return 0;
    if (key) {
        const auto found = std::find_if(episodes.cbegin(), episodes.cend(),
                                        [&key](const FreeHdEpisode& episode) { return episode.key == *key; });
        if (found != episodes.cend()) {
            const int index = int(found - episodes.cbegin());
            for (int r = 0; r < ranges.size(); ++r) {
                if (ranges[r].start <= index && index < ranges[r].end)
                    return r;
            }
        }
    }
    // With no key, or one that is not among the episodes, the last range is chosen.
    return int(ranges.size()) - 1;
}

// An unknown or absent server name falls back to the detail's own episodes, while a known server
// returns its list even if that is empty.
QList<FreeHdEpisode> episodesForServer(const FreeHdDetail& detail, const std::optional<QString>& server) {
    if (server) {
        for (const FreeHdServer& candidate : detail.servers) {
            if (candidate.name == *server)
                return candidate.episodes;
        }
    }
    return detail.episodes;
}

QList<TvEpRange> tvEpisodeRanges(const QList<FreeHdEpisode>& episodes) {
    QList<TvEpRange> ranges;
    const int length = int(episodes.size());
    for (int i = 0; i < length; i += freeHdRangeSize) {
        const int end = std::min(i + freeHdRangeSize, length);
        const std::optional<qint64> first = freeHdInteger(episodes[i].name);
        const std::optional<qint64> last = freeHdInteger(episodes[end - 1].name);
        // Names are read as numbers here, so "007" shows as 7, and a block of one reads "101–101"
        // where episodeRanges() would show the single name.
        const QString label = first && last ? QString::number(*first) + freeHdRangeDash + QString::number(*last)
                                            : positionLabel(i, end);
        ranges.append({i, end, label});
    }
    return ranges;
}

QString episodeLabel(const FreeHdEpisode& episode) {
    // Only a name made wholly of digits gets the prefix; "12A" stays as it is.
    return isAsciiDigits(episode.name) ? QStringLiteral("Tập ") + episode.name : episode.name;
}

QString tvEpisodeLabel(const QString& name) {
    const QString trimmed = name.trimmed();
    // One leading digit is enough here, so "12A" does get the prefix.
    return startsWithAsciiDigit(trimmed) ? QStringLiteral("Tập ") + trimmed : trimmed;
}

QString episodeCountText(qint64 count, std::optional<qint64> total) {
    // The total shows only where it makes sense: 12 of 24 reads "12/24 tập", but 26 with a total
    // of 24 reads "26 tập", and a total of 0 is left out.
    if (total && *total >= count && *total > 0)
        return QStringLiteral("%1/%2 tập").arg(count).arg(*total);
    return QStringLiteral("%1 tập").arg(count);
}

QString listCountText(qint64 total, bool desktop, qint64 page, qint64 pages) {
    if (!desktop)
        return groupThousands(total) + QStringLiteral(" bộ · xem miễn phí, không cần đăng nhập");
    // With no pages known the text still ends in at least "/1".
    return groupThousands(total) + QStringLiteral(" bộ · trang ") + QString::number(page) + u'/' +
           QString::number(pages > 0 ? pages : 1);
}

QString groupThousands(qint64 n) {
    // The magnitude as unsigned, so the smallest 64-bit number has one too.
    const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    const QString digits = QString::number(magnitude);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot goes in wherever the digits left are a multiple of three: 1234567 has six left
        // after the 1 and three after the 4, giving "1.234.567". The test on `i` prevents a
        // leading dot.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(u'.');
        grouped.append(digits[i]);
    }
    return n < 0 ? u'-' + grouped : grouped;
}

QString qualityLabel(const QString& quality) {
    const QString upper = upperTrimmed(quality);
    // Case and outer blanks do not matter for the match; any other quality keeps its own case.
    if (upper == QLatin1String("FHD") || upper == QLatin1String("FULL HD"))
        return QStringLiteral("Full HD");
    return quality.trimmed();
}

QString tvQualityLabel(const QString& quality) {
    // Unlike qualityLabel(), this does not match "FULL HD", which stays as written.
    return upperTrimmed(quality) == QLatin1String("FHD") ? QStringLiteral("Full HD") : quality.trimmed();
}

QStringList detailFacts(const FreeHdDetail& detail) {
    const FreeHdCard& card = detail.card;
    QStringList facts;
    if (card.year)
        facts.append(QString::number(*card.year));
    // The detail's own countries win over the card's single one.
    const QString country =
        detail.countries.isEmpty() ? countryText(card.country) : detail.countries.join(QStringLiteral(", "));
    if (!country.isEmpty())
        facts.append(country);
    if (const QString language = card.language.trimmed(); !language.isEmpty())
        facts.append(language);
    if (const QString quality = qualityLabel(card.quality); !quality.isEmpty())
        facts.append(quality);
    // Added without a condition, so the list of facts is never empty.
    facts.append(card.done ? QStringLiteral("Hoàn thành") : QStringLiteral("Đang chiếu"));
    return facts;
}

QString tvDetailMeta(const FreeHdDetail& detail) {
    const FreeHdCard& card = detail.card;
    QStringList parts;
    // A part of blanks only is no part: it would lead the line with a gap and a dot.
    const auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };
    if (!blank(card.originName))
        parts.append(card.originName);
    if (card.year)
        parts.append(QString::number(*card.year));
    // Only the first country is shown here, where detailFacts() joins them all.
    const QString country = detail.countries.isEmpty() ? countryText(card.country) : detail.countries.first();
    if (!blank(country))
        parts.append(country);
    if (!blank(card.language))
        parts.append(card.language);
    if (const QString quality = tvQualityLabel(card.quality); !quality.isEmpty())
        parts.append(quality);
    return parts.join(QStringLiteral(" · "));
}

QString cardMeta(const FreeHdCard& card) {
    QStringList parts;
    if (card.country)
        parts.append(labelOf(*card.country));
    if (card.year)
        parts.append(QString::number(*card.year));
    // With neither country nor year the result is empty, without a stray dot.
    return parts.join(QStringLiteral(" · "));
}

QString cardEpisodeTag(const FreeHdCard& card) {
    const QString s = card.episodeCurrent.trimmed();
    // Only a finished title whose note starts with "hoàn tất" is shortened; other notes pass
    // through trimmed.
    if (!card.done || !s.toLower().startsWith(QStringLiteral("hoàn tất")))
        return s;
    static const QRegularExpression fraction(QStringLiteral("(\\d+)\\s*/\\s*(\\d+)"));
    // The fraction is tried before the single number, which would find just its first half: "Hoàn
    // tất (12/24)" gives "12/24 tập", and "Hoàn tất 12" gives "12 tập". A note with no number
    // gives an empty tag.
    if (const QRegularExpressionMatch match = fraction.match(s); match.hasMatch())
        return match.captured(1) + u'/' + match.captured(2) + QStringLiteral(" tập");
    static const QRegularExpression number(QStringLiteral("\\d+"));
    if (const QRegularExpressionMatch match = number.match(s); match.hasMatch())
        return match.captured(0) + QStringLiteral(" tập");
    return {};
}

// Keeps each server once, in the order of first appearance.
QStringList sourceServers(const QList<FreeHdSource>& sources) {
    QStringList servers;
    for (const FreeHdSource& source : sources) {
        if (!servers.contains(source.server))
            servers.append(source.server);
    }
    return servers;
}

int pickSourceIndex(const QList<FreeHdSource>& sources, const std::optional<QString>& preferred) {
    // The answer for no sources is -1, so a caller has to test it before indexing.
    if (sources.isEmpty())
        return -1;
    if (!preferred)
        return 0;
    // The preferred server's m3u8 source wins even if another kind of the same server comes
    // earlier. The second loop accepts any kind from it, and an unknown server ends at the first
    // source.
    for (int i = 0; i < sources.size(); ++i) {
        if (sources[i].server == *preferred && sources[i].kind == FreeHdSourceKind::m3u8)
            return i;
    }
    for (int i = 0; i < sources.size(); ++i) {
        if (sources[i].server == *preferred)
            return i;
    }
    return 0;
}

std::optional<int> nextSourceIndex(const QList<FreeHdSource>& sources, int current) {
    // Does not wrap around: after the last source there is no next one, which ends a chain of
    // tries.
    if (current + 1 < sources.size())
        return current + 1;
    return std::nullopt;
}

// Returns the first m3u8 source, else the first of any kind. A given server without sources yields
// nothing, where pickSourceIndex() would fall back to source 0.
std::optional<FreeHdSource> tvPickSource(const QList<FreeHdSource>& sources, const std::optional<QString>& server) {
    std::optional<FreeHdSource> first;
    for (const FreeHdSource& source : sources) {
        if (server && source.server != *server)
            continue;
        if (source.kind == FreeHdSourceKind::m3u8)
            return source;
        if (!first)
            first = source;
    }
    return first;
}

std::optional<QString> tvDefaultServer(const QList<FreeHdSource>& sources) {
    // The first server with an m3u8 source is preferred, so tvPickSource() called with it finds
    // that kind.
    for (const FreeHdSource& source : sources) {
        if (source.kind == FreeHdSourceKind::m3u8)
            return source.server;
    }
    if (sources.isEmpty())
        return std::nullopt;
    return sources.first().server;
}

bool isAllowedEmbedUrl(const QString& url, const FreeHdEmbedSettings& settings) {
    if (url.isEmpty() || hasForbiddenUrlCharacter(url))
        return false;
    // Strict mode makes QUrl reject a malformed address instead of repairing it.
    if (!QUrl(url, QUrl::StrictMode).isValid())
        return false;
    // QUrl decodes escapes in a host, so "%65mbed.test" would read as an allowed host.
    if (writtenAuthority(url).contains(u'%'))
        return false;
    // The host list is consulted last, once the address as written has passed the checks above.
    return parseSafeHttpsUrl(url, settings.allowedHosts).has_value();
}

QString freeHdEmbedHtml(const QString& url) {
    // The address becomes the source of a frame filling the page. The "origin" policy, set on both
    // page and frame, limits the referrer to the origin without a path.
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
                          "<meta name=\"referrer\" content=\"origin\">"
                          "<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}"
                          "iframe{border:0;width:100%;height:100%;display:block}</style></head><body>"
                          "<iframe src=\"") +
           escapeForAttribute(url) +
           QStringLiteral("\" allow=\"autoplay; fullscreen; encrypted-media; picture-in-picture\" allowfullscreen "
                          "referrerpolicy=\"origin\"></iframe></body></html>");
}

bool isFreeHdEmbedBase(const QString& url, const FreeHdEmbedSettings& settings) {
    // Compared as whole strings, so a longer address that starts with the base does not match. An
    // empty base is ruled out first, as it would otherwise equal an empty address.
    return (!settings.base.isEmpty() && url == settings.base) || url == QLatin1String("about:blank");
}

bool isAllowedEmbedRequest(const QString& url, const FreeHdEmbedSettings& settings) {
    return isAllowedEmbedUrl(url, settings) || isFreeHdEmbedBase(url, settings);
}

QString freeHdWatchPath(const QString& slug, const QString& key, const std::optional<QString>& server) {
    // The key is encoded so that an "&" or "=" in it cannot start another parameter. An empty
    // server counts as none and adds no parameter.
    QString path = Routes::freeHdWatch(slug) + QStringLiteral("?tap=") + encodeQueryComponent(key);
    if (server && !server->isEmpty())
        path += QStringLiteral("&may-chu=") + encodeQueryComponent(*server);
    return path;
}

QString tvWatchPath(const QString& watchPath, const QString& key) {
    // `watchPath` must not carry a query yet, since this adds the "?" itself.
    return watchPath + QStringLiteral("?tap=") + encodeQueryComponent(key);
}

QString freeHdWebWatchUrl(const QString& base, const QString& slug, const QString& key) {
    // Drops one trailing slash, so the path joined below does not begin with two. Slug and key are
    // then encoded apart, which keeps the slash between them a separator.
    const QString root = base.endsWith(u'/') ? base.chopped(1) : base;
    return root + QStringLiteral("/velmira-hd/") + encodeUriComponent(slug) + u'/' + encodeUriComponent(key);
}

}  // namespace kx
