/*
 * Parses and normalises the texts a download meets (hashes, file names, range headers) and
 * measures how fast its bytes arrive. The free functions work from their arguments alone, and
 * malformed input gives an empty answer or a fallback name. DownloadSpeed carries state: a list of
 * timed batch sizes that each add trims and bytesPerSec reads.
 */
#include "core/offline/download_rules.h"

#include "core/offline/offline_item.h"

#include <QRegularExpression>

namespace kx {

std::optional<QString> parseSha256Hex(const QJsonValue& value) {
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}")));
    if (!value.isString() || !hex.match(value.toString()).hasMatch())
        return std::nullopt;
    // Lower case makes two spellings of one hash equal under plain string comparison.
    return value.toString().toLower();
}

bool subtitleIsStale(const OfflineItem& item, const std::optional<QString>& mainSha256,
                     const std::optional<QString>& dialogSha256, const std::optional<QString>& infoSha256) {
    if (item.status != OfflineStatus::completed)
        return false;
    // A record without a hash differs from any given one, so a newly offered subtitle counts as
    // stale too.
    if (mainSha256 && mainSha256 != item.subtitleSha256)
        return true;
    if (dialogSha256 && infoSha256)
        return dialogSha256 != item.dialogSubtitleSha256 || infoSha256 != item.infoSubtitleSha256;
    return false;
}

QString downloadFileStem(const QString& name) {
    static const QRegularExpression unsafeRun(QStringLiteral("[^A-Za-z0-9._-]+"));
    // A missing separator gives -1, so a plain name is kept from index 0.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    QString stem = name.mid(cut + 1);
    stem.replace(unsafeRun, QStringLiteral("-"));
    const qsizetype dot = stem.lastIndexOf(QLatin1Char('.'));
    // "Phim 1.tap.mkv" is "Phim-1.tap.mkv" by now and becomes "Phim-1.tap"; ".mkv" has its dot at
    // 0 and stays whole.
    if (dot > 0)
        stem.truncate(dot);
    if (stem.isEmpty())
        return QStringLiteral("tap");
    return stem.left(100);
}

QString downloadSubtitleFileName(const QString& videoFileName, const QString& kind) {
    return downloadFileStem(videoFileName) + QLatin1Char('.') + kind + downloadSubtitleExtension;
}

std::optional<ContentRange> parseContentRange(const std::optional<QString>& value) {
    if (!value)
        return std::nullopt;
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)")));
    const QRegularExpressionMatch match = form.match(value->trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    ContentRange range;
    range.first = match.captured(1).toLongLong(&ok);
    // Digits too large for 64 bits fail here.
    if (!ok)
        return std::nullopt;
    const qint64 last = match.captured(2).toLongLong(&ok);
    if (!ok || last < range.first)
        return std::nullopt;
    if (match.captured(3) != QLatin1String("*")) {
        // Offsets count from zero: "500-999/1000" passes, "500-1000/1000" does not.
        range.total = match.captured(3).toLongLong(&ok);
        // A range ending at or past the file's end describes no part of it.
        if (!ok || *range.total <= last)
            return std::nullopt;
    }
    return range;
}

DownloadSpeed::DownloadSpeed() { m_clock.start(); }

void DownloadSpeed::add(qint64 bytes) { addAt(m_clock.elapsed(), bytes); }

void DownloadSpeed::addAt(qint64 atMs, qint64 bytes) {
    m_samples.append({atMs, bytes});
    m_samples.removeIf([atMs](const std::pair<qint64, qint64>& sample) { return sample.first < atMs - windowMs; });
}

double DownloadSpeed::bytesPerSec() const {
    if (m_samples.size() < 2)
        return 0;
    const double seconds = double(m_samples.last().first - m_samples.first().first) / 1000.0;
    if (seconds <= 0)
        return 0;
    qint64 bytes = 0;
    // The first batch arrived before the measured time began. Samples (0 ms, 100), (1000 ms, 300)
    // and (2000 ms, 500) give 800 bytes over 2 seconds, 400 per second.
    for (qsizetype i = 1; i < m_samples.size(); ++i)
        bytes += m_samples[i].second;
    return double(bytes) / seconds;
}

}  // namespace kx
