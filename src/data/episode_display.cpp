/*
 * Turns a card's three loosely filled episode fields into a current episode and a total, then into
 * display texts. episodeProgress does the parsing, and the film check, the badge and the display
 * text build on its result, so they agree on what a card means. The total stays text because it is
 * shown as written, with "?" for unknown, while the current episode is a number or none.
 */
#include "data/episode_display.h"

#include "data/models/json_numbers.h"

#include <charconv>

namespace kx {

namespace {

// Only ASCII digits count, since std::from_chars in positiveCount reads no others.
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The first run of ASCII digits, as written; empty when there is none.
QStringView firstDigitRun(QStringView text) {
    // The result is a view into the caller's text, so that text must outlive it.
    qsizetype start = 0;
    while (start < text.size() && !isAsciiDigit(text[start]))
        ++start;
    qsizetype end = start;
    while (end < text.size() && isAsciiDigit(text[end]))
        ++end;
    return text.mid(start, end - start);
}

// The value of a digit run when it is 1 or more; none when empty, zero or too large to count.
std::optional<qint64> positiveCount(QStringView digits) {
    const QByteArray latin1 = digits.toLatin1();
    qint64 value = 0;
    const auto result = std::from_chars(latin1.constData(), latin1.constData() + latin1.size(), value);
    if (digits.isEmpty() || result.ec != std::errc() || value < 1)
        return std::nullopt;
    return value;
}

}  // namespace

QString EpisodeProgress::toString() const {
    return QStringLiteral("EpisodeProgress(current: ") + (current ? QString::number(*current) : QStringLiteral("null")) +
           QStringLiteral(", total: ") + total + u')';
}

QDebug operator<<(QDebug debug, const EpisodeProgress& progress) {
    QDebugStateSaver saver(debug);
    debug.noquote() << progress.toString();
    return debug;
}

EpisodeProgress episodeProgress(const EpisodeFields& card) {
    const QString t = card.totalEpisodes.trimmed();
    const qsizetype slash = t.indexOf(u'/');
    // A slash decides alone and episodeCount is then ignored: "Tập 3/24" gives current 3 and total
    // "24", while "?/24" leaves current unknown.
    if (slash >= 0) {
        const QStringView left = QStringView(t).left(slash);
        const QStringView right = QStringView(t).mid(slash + 1);
        const QStringView totalDigits = firstDigitRun(right);
        return EpisodeProgress{positiveCount(firstDigitRun(left)),
                               totalDigits.isEmpty() ? QStringLiteral("?") : totalDigits.toString()};
    }
    // "Reads as an integer": the text is the number ("01" stays "01").
    const auto asInteger = json::parseIntegerText(t);
    EpisodeProgress progress;
    progress.total = asInteger && *asInteger >= 1 ? t : QStringLiteral("?");
    // A given count wins over the text even when it is below 1: "12" with count 0 leaves current
    // unknown, but "12" with no count gives 12.
    if (card.episodeCount) {
        if (*card.episodeCount >= 1)
            progress.current = card.episodeCount;
    } else {
        progress.current = positiveCount(firstDigitRun(t));
    }
    return progress;
}

bool isSingleFilm(const EpisodeFields& card) {
    const EpisodeProgress progress = episodeProgress(card);
    // The total is compared as text, so "01" is not a single film.
    return progress.total == u"1" && (!progress.current || *progress.current < 2);
}

std::optional<QString> episodeBadgeText(const EpisodeFields& card) {
    if (isSingleFilm(card))
        return std::nullopt;
    const EpisodeProgress progress = episodeProgress(card);
    if (!progress.current)
        return std::nullopt;
    return QStringLiteral("Tập ") + QString::number(*progress.current) + QStringLiteral(" / ") + progress.total;
}

std::optional<QString> episodeDisplayText(const EpisodeFields& card) {
    const QString text = card.episodeText.trimmed();
    if (!text.isEmpty())
        return text;
    const QString total = card.totalEpisodes.trimmed();
    if (total.contains(u'/'))
        return total;
    const EpisodeProgress progress = episodeProgress(card);
    if (progress.current)
        return QString::number(*progress.current) + QStringLiteral(" / ") + progress.total;
    // Here current is unknown, so the total stands on both sides: "12" with count 0 gives "12 /
    // 12".
    if (progress.total == u"?")
        return std::nullopt;
    return progress.total + QStringLiteral(" / ") + progress.total;
}

}  // namespace kx
