/*
 * Derives what a title page shows from a title's episodes, their sources and the viewer's
 * progress, and returns plain values and Vietnamese texts. Episode numbers are read from the
 * titles, with the 1-based list position as the fallback, and both the range labels and the newest
 * episode rest on that. The result of resolveWatchTarget goes into resolveLatestEpisode, which
 * stays silent when both point at the same episode. The tag functions scan each source of each
 * episode and build on one another, down to sourceVariantTag. Nothing is kept between calls except
 * two compiled patterns.
 */
#include "services/catalog/movie_detail_logic.h"

#include "data/episode_display.h"
#include "data/format.h"
#include "data/models/payment.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// The function-local static compiles the pattern once, on first use, and shares it between calls.
const QRegularExpression& movieDetailDigitRun() {
    static const QRegularExpression pattern(QStringLiteral("\\d+"));
    return pattern;
}

// Gives each episode a number to compare by: the one in its title, else its 1-based position. An
// untitled episode at index 6 counts as 7.
qint64 movieDetailNumberOrPosition(const Episode& episode, qsizetype index) {
    return episodeNumber(episode).value_or(index + 1);
}

// Cut to one decimal, comma as the decimal mark, no trailing ",0".
QString movieDetailOneDecimal(qint64 count, qint64 unit) {
    // Whole tenths, so no floating point rounding creeps in.
    const qint64 tenths = count * 10 / unit;
    // For 1250 and a unit of 1000 there are 12 tenths, which gives "1,2"; 2000 has 20 tenths and
    // gives "2". Digits past the first decimal are cut, never rounded up.
    QString text = QString::number(tenths / 10);
    if (tenths % 10 != 0)
        text += QLatin1Char(',') + QString::number(tenths % 10);
    return text;
}

// Expects a lower-case code, so callers lower it first. Accepts two-letter and three-letter
// language codes; Chinese has two three-letter forms. None for other codes means the track adds no
// language tag.
std::optional<QString> movieDetailLanguageName(const QString& code) {
    if (code == QLatin1String("chi") || code == QLatin1String("zho") || code == QLatin1String("zh"))
        return QStringLiteral("Tiếng Trung");
    if (code == QLatin1String("jpn") || code == QLatin1String("ja"))
        return QStringLiteral("Tiếng Nhật");
    if (code == QLatin1String("kor") || code == QLatin1String("ko"))
        return QStringLiteral("Tiếng Hàn");
    if (code == QLatin1String("eng") || code == QLatin1String("en"))
        return QStringLiteral("Tiếng Anh");
    return std::nullopt;
}

}  // namespace

QString EpisodeRange::toString() const {
    // The label is filled in last, so a "%1" inside it would not be taken for a placeholder.
    return QStringLiteral("EpisodeRange(%1, %2, %3)").arg(start).arg(end).arg(label);
}

// Hashes the same three fields that the defaulted equality compares, so equal ranges get equal
// hashes. A field added to the struct and left out here keeps that true; one hashed but not
// compared would break it.
size_t qHash(const EpisodeRange& range, size_t seed) {
    return qHashMulti(seed, range.start, range.end, range.label);
}

QString WatchTarget::label() const {
    const QString title = episodeInlineTitle(episode);
    switch (kind) {
    case WatchKind::resume:
        return QStringLiteral("Xem tiếp ") + title;
    case WatchKind::rewatch:
        return QStringLiteral("Xem lại ") + title;
    // A first episode and the one after a finished episode read the same, as "Xem tập 7"; the kind
    // still tells them apart for callers.
    case WatchKind::start:
    case WatchKind::next:
        break;
    }
    return QStringLiteral("Xem ") + title;
}

QString LatestEpisodeTarget::label() const {
    QString name;
    // The number wins over the full title, so "Tập 12 - Cuối" is shortened to "Tập 12". A title
    // without a usable number is shown trimmed, and a blank one falls back to its position.
    if (const std::optional<qint64> number = episodeNumber(episode))
        name = QStringLiteral("Tập %1").arg(*number);
    else if (episode.title.trimmed().isEmpty())
        name = QStringLiteral("Tập %1").arg(index + 1);
    else
        name = episode.title.trimmed();
    return QStringLiteral("Xem tập mới nhất · ") + name;
}

// Takes the first run of digits in the title, so "Tập 12 (2024)" gives 12. None without digits,
// and also when the run is too large for 64 bits, since the conversion then fails.
std::optional<qint64> episodeNumber(const Episode& episode) {
    const QRegularExpressionMatch match = movieDetailDigitRun().match(episode.title);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = match.captured(0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Cuts the list into blocks of 50 by index, the last one shorter: 120 episodes give [0, 50), [50,
// 100) and [100, 120). The ranges are contiguous and cover each index once; an empty list gives no
// ranges.
QList<EpisodeRange> buildEpisodeRanges(const QList<Episode>& episodes) {
    constexpr qsizetype rangeSize = 50;
    QList<EpisodeRange> ranges;
    const qsizetype count = episodes.size();
    for (qsizetype start = 0; start < count; start += rangeSize) {
        const qsizetype end = std::min(start + rangeSize, count);
        // The label shows the lowest and highest number in the block, not those of its ends, so a
        // list sorted newest first still reads "Tập 1–50". The indices stay list positions and may
        // differ from the numbers shown.
        qint64 low = movieDetailNumberOrPosition(episodes[start], start);
        qint64 high = low;
        for (qsizetype i = start + 1; i < end; ++i) {
            const qint64 number = movieDetailNumberOrPosition(episodes[i], i);
            low = std::min(low, number);
            high = std::max(high, number);
        }
        const QString label = low == high ? QStringLiteral("Tập %1").arg(low)
                                          : QStringLiteral("Tập %1–%2").arg(low).arg(high);
        ranges.append(EpisodeRange{start, end, label});
    }
    return ranges;
}

// Falls back to 0 for an index outside the ranges, so some range can be selected. With no ranges
// the 0 is not a valid index.
qsizetype rangeIndexOf(const QList<EpisodeRange>& ranges, qsizetype episodeIndex) {
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        if (ranges[i].start <= episodeIndex && episodeIndex < ranges[i].end)
            return i;
    }
    return 0;
}

// Looks for the most recently updated progress record among these episodes and decides from it
// alone. No record starts the first episode; an unfinished one is resumed; a finished one leads to
// the next episode, or to a rewatch when it was the last in the list. None only for an empty list.
std::optional<WatchTarget> resolveWatchTarget(const QList<Episode>& episodes, const ProgressMap& progress) {
    if (episodes.isEmpty())
        return std::nullopt;
    qsizetype bestIndex = -1;
    const ProgressItem* best = nullptr;
    for (qsizetype i = 0; i < episodes.size(); ++i) {
        const auto found = progress.constFind(episodes[i].id);
        if (found == progress.constEnd())
            continue;
        const ProgressItem& record = *found;
        // The first record found is taken even without a date. After that a record needs a date,
        // and must be newer than the best one or meet an undated best. On equal dates the earlier
        // episode stays, and an undated record never replaces another.
        const bool replaces = best == nullptr ||
                              (record.updatedAt && (!best->updatedAt || *record.updatedAt > *best->updatedAt));
        if (replaces) {
            // Points into the caller's map, which is const here and does not change while the
            // pointer is in use.
            best = &record;
            bestIndex = i;
        }
    }
    if (best == nullptr)
        return WatchTarget{episodes.first(), 0, WatchKind::start};
    if (!best->completed)
        return WatchTarget{episodes[bestIndex], bestIndex, WatchKind::resume};
    if (bestIndex + 1 < episodes.size())
        return WatchTarget{episodes[bestIndex + 1], bestIndex + 1, WatchKind::next};
    return WatchTarget{episodes[bestIndex], bestIndex, WatchKind::rewatch};
}

// Finds the highest numbered episode, wherever it stands: titles "Tập 3", "Tập 5", "Tập 4" give
// index 1. None when the watch target is that very episode, so the page does not offer it twice;
// without a target the newest is returned.
std::optional<LatestEpisodeTarget> resolveLatestEpisode(const QList<Episode>& episodes,
                                                        const std::optional<WatchTarget>& target) {
    if (episodes.isEmpty())
        return std::nullopt;
    qsizetype newest = 0;
    qint64 highest = movieDetailNumberOrPosition(episodes.first(), 0);
    for (qsizetype i = 1; i < episodes.size(); ++i) {
        const qint64 number = movieDetailNumberOrPosition(episodes[i], i);
        // With >= a repeated number goes to the later entry, such as a second upload of the same
        // episode.
        if (number >= highest) {
            highest = number;
            newest = i;
        }
    }
    // Compares the id besides the index, so a list holding the same episode twice also counts as
    // the same target.
    if (target && (target->index == newest || target->episode.id == episodes[newest].id))
        return std::nullopt;
    return LatestEpisodeTarget{episodes[newest], newest};
}

// The title as it reads in mid-sentence, after a verb: "Tập 7" becomes "tập 7", and a blank title
// becomes plain "tập". Other titles keep their capitals.
QString episodeInlineTitle(const Episode& episode) {
    const QString title = episode.title.trimmed();
    if (title.isEmpty())
        return QStringLiteral("tập");
    if (title.startsWith(QStringLiteral("Tập")))
        return QStringLiteral("tập") + title.mid(3);
    return title;
}

// A title made of digits alone gets the word in front, "7" becoming "Tập 7"; a blank one at index
// 6 reads "Tập 7" as well. Anything else is shown trimmed.
QString tvEpisodeTitle(const Episode& episode, qsizetype index) {
    static const QRegularExpression allDigits(QStringLiteral("^\\d+$"));
    const QString title = episode.title.trimmed();
    if (title.isEmpty())
        return QStringLiteral("Tập %1").arg(index + 1);
    if (allDigits.match(title).hasMatch())
        return QStringLiteral("Tập ") + title;
    return title;
}

QString vipButtonLabel(std::optional<qint64> monthlyPrice) {
    if (!monthlyPrice)
        return QStringLiteral("Lên VIP");
    return QStringLiteral("Lên VIP từ ") + formatVnd(*monthlyPrice) + QStringLiteral("/tháng");
}

// Chooses the plan with the fewest months, the cheaper one on a tie, and spreads its amount over
// those months. A 3-month plan at 100000 gives 33333. Plans with months or amount below 1 are
// skipped, which also keeps the division away from zero; none when no plan is left.
std::optional<qint64> minMonthlyPrice(const QList<VipPlan>& plans) {
    const VipPlan* chosen = nullptr;
    for (const VipPlan& plan : plans) {
        if (plan.months < 1 || plan.amount < 1)
            continue;
        if (chosen == nullptr || plan.months < chosen->months ||
            (plan.months == chosen->months && plan.amount < chosen->amount))
            chosen = &plan;
    }
    if (chosen == nullptr)
        return std::nullopt;
    return std::llround(double(chosen->amount) / double(chosen->months));
}

// Collects poster, banner and gallery in that order, trimming each address and dropping blanks and
// repeats. The first kind added wins: a banner with the poster's address is listed once, as the
// poster.
QList<DetailImage> buildDetailImages(const MovieDetail& detail) {
    QList<DetailImage> images;
    QSet<QString> taken;
    const auto add = [&](const QString& url, DetailImageKind kind) {
        const QString trimmed = url.trimmed();
        if (trimmed.isEmpty() || taken.contains(trimmed))
            return;
        taken.insert(trimmed);
        images.append(DetailImage{trimmed, kind});
    };
    add(detail.card.poster, DetailImageKind::poster);
    add(detail.banner, DetailImageKind::banner);
    for (const QString& url : detail.gallery)
        add(url, DetailImageKind::other);
    return images;
}

// Gives 0 when the kind is absent. If the banner was dropped as a repeat of the poster, that is
// still the right picture, because the poster is added first. An empty list gives 0 too, so check
// for emptiness before indexing.
qsizetype imageIndexOf(const QList<DetailImage>& images, DetailImageKind kind) {
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (images[i].kind == kind)
            return i;
    }
    return 0;
}

bool canDownloadEpisode(const Episode& episode) {
    return std::any_of(episode.sources.begin(), episode.sources.end(),
                       [](const EpisodeSource& s) { return s.kind == QLatin1String("mkv"); });
}

// One mkv source is enough to make this false, however many hls sources there are, so an episode
// is never both this and canDownloadEpisode.
bool isHlsOnlyEpisode(const Episode& episode) {
    return !canDownloadEpisode(episode) &&
           std::any_of(episode.sources.begin(), episode.sources.end(),
                       [](const EpisodeSource& s) { return s.kind == QLatin1String("hls"); });
}

bool canOfferDownload(const Episode& episode) {
    return canDownloadEpisode(episode) || isHlsOnlyEpisode(episode);
}

// An episode counts as unwatched until its record is marked completed, so half-watched ones are
// included. The list order is kept.
QList<Episode> unwatchedEpisodes(const QList<Episode>& episodes, const ProgressMap& progress) {
    QList<Episode> result;
    for (const Episode& episode : episodes) {
        const auto found = progress.constFind(episode.id);
        if (found == progress.constEnd() || !found->completed)
            result.append(episode);
    }
    return result;
}

// Describes the best the title offers, not one particular source: width, height and dynamic range
// are gathered across all sources and may come from different ones.
std::optional<QString> qualityTagLabel(const MovieDetail& detail) {
    qint64 width = 0;
    qint64 height = 0;
    bool dv = false;
    bool hdr = false;
    for (const Episode& episode : detail.episodes) {
        for (const EpisodeSource& source : episode.sources) {
            if (source.video) {
                width = std::max(width, source.video->width);
                height = std::max(height, source.video->height);
            }
            const QString tag = sourceVariantTag(source);
            dv = dv || tag == QLatin1String("DV");
            hdr = hdr || tag == QLatin1String("HDR");
        }
    }
    // Filled with the two maxima just to reuse its resolutionLabel for the wording.
    VideoInfo facts;
    facts.width = width;
    facts.height = height;
    QStringList parts;
    const QString resolution = facts.resolutionLabel();
    if (!resolution.isEmpty())
        parts.append(resolution);
    // DV outranks HDR, and only one of them is shown even when sources of both kinds exist.
    if (dv)
        parts.append(QStringLiteral("DV"));
    else if (hdr)
        parts.append(QStringLiteral("HDR"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char(' '));
}

// An explicit variant decides first; an empty or unlisted one falls through to the range of the
// video info. Without a known range the source counts as SDR, so the result is never empty. The
// comparisons are case-sensitive.
QString sourceVariantTag(const EpisodeSource& source) {
    const QString& variant = source.variant;
    if (variant == QLatin1String("dv"))
        return QStringLiteral("DV");
    if (variant == QLatin1String("hdr"))
        return QStringLiteral("HDR");
    if (variant == QLatin1String("hq"))
        return QStringLiteral("HQ");
    if (variant == QLatin1String("sdr"))
        return QStringLiteral("SDR");
    if (variant == QLatin1String("h264"))
        return QStringLiteral("H.264");
    const QString range = source.video ? source.video->range : QString();
    if (range == QLatin1String("dv"))
        return QStringLiteral("DV");
    if (range == QLatin1String("hdr10") || range == QLatin1String("hdr10plus") || range == QLatin1String("hlg") ||
        range == QLatin1String("hdr"))
        return QStringLiteral("HDR");
    return QStringLiteral("SDR");
}

// Up to three tags: the main original language, "Thuyết minh" and "Phụ đề Việt". The language is
// the one found in the most sources, counted once per source, so two Chinese tracks in one source
// weigh the same as one.
QStringList languageTagLabels(const MovieDetail& detail) {
    bool subtitles = false;
    bool vietnamese = false;
    QStringList order;  // names in the order first met
    QHash<QString, int> counts;
    for (const Episode& episode : detail.episodes) {
        for (const EpisodeSource& source : episode.sources) {
            subtitles = subtitles || source.hasSubtitle;
            QSet<QString> names;
            for (const AudioTrack& track : source.audio) {
                const QString code = track.lang.toLower();
                // The track title is checked too, so a voice-over is recognised even when its
                // language code says something else. Such a track sets the flag and adds no
                // language name of its own.
                if (code == QLatin1String("vie") || code == QLatin1String("vi") ||
                    track.title.toLower().contains(QStringLiteral("thuyết minh"))) {
                    vietnamese = true;
                    continue;
                }
                if (const std::optional<QString> name = movieDetailLanguageName(code))
                    names.insert(*name);
            }
            // The tracks are walked again instead of the set, because QSet has no fixed iteration
            // order and ties are settled by the order first met. Removing the name makes the
            // source's later tracks in that language pass uncounted.
            for (const AudioTrack& track : source.audio) {
                const std::optional<QString> name = movieDetailLanguageName(track.lang.toLower());
                if (!name || !names.contains(*name))
                    continue;
                names.remove(*name);
                if (!counts.contains(*name))
                    order.append(*name);
                counts[*name] += 1;
            }
        }
    }
    QStringList labels;
    QString winner;
    int winnerCount = 0;
    for (const QString& name : order) {
        // Strictly greater, so on equal counts the language met first wins.
        if (counts.value(name) > winnerCount) {
            winner = name;
            winnerCount = counts.value(name);
        }
    }
    if (!winner.isEmpty())
        labels.append(winner);
    if (vietnamese)
        labels.append(QStringLiteral("Thuyết minh"));
    if (subtitles)
        labels.append(QStringLiteral("Phụ đề Việt"));
    return labels;
}

// Prefers "Phim lẻ" for a single film, then the card's own episode text, and counts the loaded
// episodes only when the card has none.
std::optional<QString> episodeCountLabel(const MovieDetail& detail) {
    if (isSingleFilm(detail.card))
        return QStringLiteral("Phim lẻ");
    if (std::optional<QString> text = episodeDisplayText(detail.card))
        return text;
    if (!detail.episodes.isEmpty())
        return QStringLiteral("%1 tập").arg(detail.episodes.size());
    return std::nullopt;
}

std::optional<QString> episodesTagLabel(const MovieDetail& detail) {
    QStringList parts;
    // The word "Tập" goes in front only of a text with a slash: "7/12" becomes "Tập 7/12", while
    // "Phim lẻ" or "12 tập" stays as it is.
    if (std::optional<QString> count = episodeCountLabel(detail))
        parts.append(count->contains(QLatin1Char('/')) ? QStringLiteral("Tập ") + *count : *count);
    if (const std::optional<MovieStatus> status = movieStatusFromCode(detail.card.statusCode)) {
        switch (*status) {
        case MovieStatus::airing:
            parts.append(QStringLiteral("Đang ra"));
            break;
        case MovieStatus::upcoming:
            parts.append(QStringLiteral("Sắp chiếu"));
            break;
        case MovieStatus::completed:
            parts.append(QStringLiteral("Hoàn thành"));
            break;
        }
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QStringList tvDetailTags(const MovieDetail& detail) {
    QStringList tags;
    if (std::optional<QString> quality = qualityTagLabel(detail))
        tags.append(*quality);
    tags.append(languageTagLabels(detail));
    if (std::optional<QString> count = episodeCountLabel(detail))
        tags.append(*count);
    return tags;
}

// Joins the known facts with spaces, such as "HDR 60 FPS MKV" when the size is unknown. Frame
// rates below 48 are left out.
QString sourceLabel(const EpisodeSource& source) {
    QString label = sourceVariantTag(source);
    if (source.fps >= 48)
        label += QStringLiteral(" %1 FPS").arg(source.fps);
    if (!source.kind.isEmpty())
        label += QLatin1Char(' ') + source.kind.toUpper();
    if (source.sizeBytes >= 1)
        label += QLatin1Char(' ') + formatBytes(source.sizeBytes);
    return label;
}

QStringList episodeSourceLines(const Episode& episode) {
    QStringList lines;
    for (const EpisodeSource& source : episode.sources)
        lines.append(sourceLabel(source));
    return lines;
}

QString episodeMeta(const Episode& episode) {
    QStringList parts;
    const double duration = episode.durationSec();
    if (duration > 0)
        parts.append(formatDurationText(duration));
    parts.append(episodeSourceLines(episode));
    return parts.join(QStringLiteral(" · "));
}

// Falls back from the episode's thumb to the title's banner, then its poster, which may itself be
// empty.
QString episodeImageUrl(const Episode& episode, const MovieDetail& detail) {
    if (!episode.thumb.isEmpty())
        return episode.thumb;
    if (!detail.banner.isEmpty())
        return detail.banner;
    return detail.card.poster;
}

// Always between 0 and 1. The completed flag outranks the position, and an unknown length gives 0
// instead of a division by zero; a position past the end is held at 1.
double progressFraction(const std::optional<ProgressItem>& item) {
    if (!item)
        return 0;
    if (item->completed)
        return 1;
    if (item->durationSec <= 0)
        return 0;
    return std::clamp(double(item->positionSec) / double(item->durationSec), 0.0, 1.0);
}

QString watchedLabel(const std::optional<ProgressItem>& item) {
    if (!item)
        return QStringLiteral("Chưa");
    if (item->completed)
        return QStringLiteral("Xong");
    // Rounded down, so 599 of 600 seconds reads "99%" and not "100%". Less than one percent still
    // reads "Chưa".
    const qint64 percent = qint64(std::floor(progressFraction(item) * 100.0));
    return percent > 0 ? QStringLiteral("%1%").arg(percent) : QStringLiteral("Chưa");
}

// 1250 gives "1,2k" and 1500000 gives "1,5tr". Because decimals are cut, 999999 stays "999,9k" and
// does not jump to "1000k". Negative counts read "0".
QString formatCompactCount(qint64 count) {
    if (count > 999'999)
        return movieDetailOneDecimal(count, 1'000'000) + QStringLiteral("tr");
    if (count > 999)
        return movieDetailOneDecimal(count, 1'000) + QStringLiteral("k");
    if (count < 0)
        return QStringLiteral("0");
    return QString::number(count);
}

}  // namespace kx
