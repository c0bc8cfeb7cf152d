/*
 * Turns a WebVTT thumbnail track into cues sorted by start and answers seek-bar questions.
 * parseThumbnailVtt looks for timing lines, reads their times through parseVttTime and hands the
 * payload to vttAppendCue, which settles image address and tile. usableThumbnailCues filters such
 * a list without reordering it, and thumbnailCueAt relies on that order for its binary search.
 * seekPreviewTime and seekPreviewLeft are plain pointer geometry and need no cues.
 */
#include "core/player/thumbnail_vtt.h"

#include "core/player/playback_address_rules.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx {

namespace {

constexpr qint64 vttUsPerMs = 1000;
constexpr qint64 vttUsPerSecond = 1000 * vttUsPerMs;
constexpr qint64 vttUsPerMinute = 60 * vttUsPerSecond;
constexpr qint64 vttUsPerHour = 60 * vttUsPerMinute;

// An optional sign then ASCII digits, within 64 bits.
std::optional<qint64> vttParseInteger(QStringView text) {
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        const int digit = ch.unicode() - u'0';
        // Tested before multiplying, so value * 10 + digit cannot overflow: 9223372036854775807
        // passes, while a last digit of 8 gives none.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Adds value * unit to sum. An empty sum or an overflow in either step gives none, so calls can be
// chained and checked once at the end.
std::optional<qint64> vttAdd(std::optional<qint64> sum, qint64 value, qint64 unit) {
    qint64 scaled = 0;
    qint64 result = 0;
    if (!sum || __builtin_mul_overflow(value, unit, &scaled) || __builtin_add_overflow(*sum, scaled, &result))
        return std::nullopt;
    return result;
}

const QRegularExpression& vttTimingPattern() {
    // Whitespace is required on both sides of the arrow. Whatever follows the end time, such as
    // cue settings, is left unread.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\S+)\\s+-->\\s+(\\S+)"));
    return pattern;
}

const QRegularExpression& vttTilePattern() {
    static const QRegularExpression pattern(QStringLiteral("^xywh=([0-9]+),([0-9]+),([0-9]+),([0-9]+)$"));
    return pattern;
}

// The file name at the end of the address's path, without any query. An empty result switches off
// the sprite match in vttAppendCue.
QString vttLastSegment(const QString& address) {
    const QUrl url(address);
    if (!url.isValid())
        return {};
    return url.path().section(QLatin1Char('/'), -1);
}

struct VttTiming {
    qint64 startUs = 0;
};

std::optional<VttTiming> vttTimingOf(const QString& line) {
    const QRegularExpressionMatch match = vttTimingPattern().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<qint64> start = parseVttTime(match.captured(1));
    const std::optional<qint64> end = parseVttTime(match.captured(2));
    // The end time only proves that the cue has a positive length; VttTiming keeps just the start.
    if (!start || !end || *start >= *end)
        return std::nullopt;
    return VttTiming{*start};
}

// False when a number of the fragment does not fit 64 bits.
bool vttAppendCue(QList<ThumbnailCue>& cues, qint64 startUs, const QString& payload, const QString& spriteUrl,
                  const QString& spriteSegment, const QString& trackUrl) {
    const qsizetype hash = payload.indexOf(QLatin1Char('#'));
    const QString addressPart = hash < 0 ? payload : payload.left(hash);
    const QString fragment = hash < 0 ? QString() : payload.mid(hash + 1);
    if (addressPart.isEmpty())
        return true;
    const QUrl address(addressPart, QUrl::StrictMode);
    if (!address.isValid())
        return true;
    QString image;
    // An absolute address is taken as written. A relative one is compared by file name alone: with
    // a sprite address ending in /s/1.jpg?t=9, the payload "1.jpg" matches and yields the full
    // sprite address, query included.
    if (!address.scheme().isEmpty())
        image = addressPart;
    else if (!spriteSegment.isEmpty() && address.path().section(QLatin1Char('/'), -1) == spriteSegment)
        image = spriteUrl;
    else
        image = QUrl(trackUrl).resolved(address).toString();

    const QRegularExpressionMatch match = vttTilePattern().match(fragment);
    // A missing fragment or another form, such as "xywh=percent:0,0,10,10", still gives a cue,
    // only without a tile.
    if (!match.hasMatch()) {
        cues.append({startUs, image, std::nullopt});
        return true;
    }
    qint64 values[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<qint64> value = vttParseInteger(match.capturedView(i + 1));
        // The pattern admits digits only, so just an overflow ends here, and false makes
        // parseThumbnailVtt give up the whole track.
        if (!value)
            return false;
        values[i] = *value;
    }
    // A tile of zero width or height adds no cue, yet the parse goes on.
    if (values[2] > 0 && values[3] > 0)
        cues.append({startUs, image, ThumbnailTile{values[0], values[1], values[2], values[3]}});
    return true;
}

}  // namespace

std::optional<qint64> parseVttTime(const QString& text) {
    QString normalised = text.trimmed();
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    const QStringList parts = normalised.split(QLatin1Char(':'));
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    const QStringList secondParts = parts.last().split(QLatin1Char('.'));
    if (secondParts.size() != 1 && secondParts.size() != 2)
        return std::nullopt;
    const QString fraction = secondParts.size() == 2 ? secondParts[1] : QStringLiteral("0");
    if (fraction.isEmpty() || fraction.size() > 3)
        return std::nullopt;

    const std::optional<qint64> hours = parts.size() == 3 ? vttParseInteger(parts[0]) : std::optional<qint64>(0);
    const std::optional<qint64> minutes = vttParseInteger(parts[parts.size() - 2]);
    const std::optional<qint64> seconds = vttParseInteger(secondParts[0]);
    // Padded on the right, because the digits are a decimal fraction: "5" becomes 500 ms and "05"
    // becomes 50 ms.
    const std::optional<qint64> millis = vttParseInteger(fraction.leftJustified(3, QLatin1Char('0')));
    if (!hours || !minutes || !seconds || !millis)
        return std::nullopt;
    if (*minutes >= 60 || *seconds >= 60 || *hours < 0)
        return std::nullopt;
    // 01:02:03.5 adds up as 3600 s + 120 s + 3 s + 500 ms = 3723500000 µs. Hours have no upper
    // limit above, so a huge count is caught by vttAdd and gives none.
    std::optional<qint64> total = vttAdd(qint64(0), *hours, vttUsPerHour);
    total = vttAdd(total, *minutes, vttUsPerMinute);
    total = vttAdd(total, *seconds, vttUsPerSecond);
    return vttAdd(total, *millis, vttUsPerMs);
}

QList<ThumbnailCue> parseThumbnailVtt(const QString& track, const QString& spriteUrl, const QString& trackUrl) {
    QString text = track;
    // Line ends are unified with "\r\n" first; the other order would turn each pair into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QString spriteSegment = vttLastSegment(spriteUrl);

    QList<ThumbnailCue> cues;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (!vttTimingPattern().match(lines[i]).hasMatch()) {
            ++i;
            continue;
        }
        const std::optional<VttTiming> timing = vttTimingOf(lines[i]);
        // Unreadable or reversed times drop this cue alone; the scan goes on with the line below.
        if (!timing) {
            ++i;
            continue;
        }
        qsizetype payloadLine = i + 1;
        while (payloadLine < lines.size() && lines[payloadLine].trimmed().isEmpty())
            ++payloadLine;
        if (payloadLine >= lines.size())
            break;
        if (vttTimingPattern().match(lines[payloadLine]).hasMatch()) {
            ++i;  // the cue has no payload; the next timing line is handled next
            continue;
        }
        if (!vttAppendCue(cues, timing->startUs, lines[payloadLine].trimmed(), spriteUrl, spriteSegment, trackUrl))
            return {};
        // Only the first payload line is used; the search for the next timing line passes over the
        // rest.
        i = payloadLine + 1;
    }
    // Stable, so cues with equal starts keep the track's order and thumbnailCueAt returns the last
    // of them.
    std::stable_sort(cues.begin(), cues.end(),
                     [](const ThumbnailCue& a, const ThumbnailCue& b) { return a.startUs < b.startUs; });
    return cues;
}

QList<ThumbnailCue> usableThumbnailCues(const QList<ThumbnailCue>& cues) {
    QList<ThumbnailCue> usable;
    for (const ThumbnailCue& cue : cues) {
        if (cue.tile && isAllowedPlaybackUrl(cue.image))
            usable.append(cue);
    }
    return usable;
}

std::optional<ThumbnailCue> thumbnailCueAt(const QList<ThumbnailCue>& cues, qint64 positionUs) {
    if (cues.isEmpty())
        return std::nullopt;
    // Finds the first cue that starts after the position, so the one before it is current: with
    // starts at 0, 10 and 20 s, position 10 s gives the second cue.
    const auto after = std::upper_bound(cues.begin(), cues.end(), positionUs,
                                        [](qint64 position, const ThumbnailCue& cue) { return position < cue.startUs; });
    if (after == cues.begin())
        return cues.first();
    return *(after - 1);
}

qint64 seekPreviewTime(double trackWidth, double durationSec, double pointerX) {
    // Written as !(x > 0) so that NaN is caught along with zero and negative values.
    if (!(trackWidth > 0) || !(durationSec > 0))
        return 0;
    const double fraction = std::clamp(pointerX / trackWidth, 0.0, 1.0);
    // Width 400, duration 100 s and pointer 100 give 0.25, then 25000 ms, then 25000000 µs.
    return std::llround(fraction * durationSec * 1000.0) * vttUsPerMs;
}

double seekPreviewLeft(double trackWidth, double pointerX, double previewWidth) {
    // Also keeps the upper bound of the clamp below from falling under its lower bound, which
    // std::clamp does not allow.
    if (trackWidth <= previewWidth)
        return 0;
    // Centred on the pointer, then held inside: with track 400 and preview 160, pointer 50 gives
    // -30 and so 0, pointer 390 gives 310 and so 240.
    return std::clamp(pointerX - previewWidth / 2, 0.0, trackWidth - previewWidth);
}

}  // namespace kx
