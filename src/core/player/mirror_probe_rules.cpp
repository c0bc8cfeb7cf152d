/*
 * Judges probe samples and reads playlists with plain functions that keep no state.
 * shouldProbeMirrors decides whether a test makes sense, bytesPerSec turns each sample into a
 * speed, and pickFastestMirror weighs those speeds in favour of the first mirror. firstHlsUri
 * finds the entry of a playlist that comes first.
 */
#include "core/player/mirror_probe_rules.h"

#include "core/player/mirror_address_rules.h"
#include "core/player/play_grant.h"

#include <QStringView>

#include <algorithm>

namespace kx {

qint64 MirrorProbeSample::bytesPerSec() const {
    if (bytes < minMeasurableBytes)
        return 0;
    // 524288 bytes in 180 ms give 2912711 bytes per second. A time of 0 counts as 1 ms to avoid
    // dividing by zero.
    return bytes * 1000 / std::max<qint64>(elapsedMs, 1);
}

QString MirrorProbeSample::toString() const {
    return QStringLiteral("MirrorProbeSample(%1 B, %2 ms%3)")
        .arg(bytes)
        .arg(elapsedMs)
        .arg(done ? QStringLiteral(", xong") : QString());
}

bool shouldProbeMirrors(const PlayGrant& grant) {
    return grant.mirrors.size() >= 2 && mirrorOfUrl(grant.url, grant.mirrors).has_value();
}

std::optional<PlayMirror> pickFastestMirror(const QList<PlayMirror>& mirrors,
                                            const QHash<QString, MirrorProbeSample>& samples,
                                            std::optional<double> neededBytesPerSec) {
    if (mirrors.isEmpty())
        return std::nullopt;
    const auto speedOf = [&samples](const PlayMirror& mirror) {
        const auto found = samples.constFind(mirror.id);
        return found == samples.constEnd() ? qint64(0) : found->bytesPerSec();
    };
    qsizetype best = 0;
    qint64 bestSpeed = speedOf(mirrors.first());
    for (qsizetype i = 1; i < mirrors.size(); ++i) {
        const qint64 speed = speedOf(mirrors.at(i));
        // Strictly greater, so the earlier mirror wins a tie. A mirror without a sample has speed
        // 0.
        if (speed > bestSpeed) {
            best = i;
            bestSpeed = speed;
        }
    }
    if (bestSpeed <= 0)
        return std::nullopt;
    const qint64 firstSpeed = speedOf(mirrors.first());
    if (firstSpeed <= 0)
        return mirrors.at(best);
    // Being fast enough beats being fastest: with 1000000 needed, a first mirror at 1100000 stays
    // even against one at 5000000.
    if (neededBytesPerSec && *neededBytesPerSec > 0 && static_cast<double>(firstSpeed) >= *neededBytesPerSec)
        return mirrors.first();
    // Whole numbers: 1.2 times, without rounding doubts at the boundary.
    if (bestSpeed * 10 >= firstSpeed * 12)
        return mirrors.at(best);
    return mirrors.first();
}

std::optional<HlsFirstUri> firstHlsUri(const QString& playlist) {
    // Decided over the whole text up front, so that in a master playlist an address standing
    // before the first variant tag is passed over.
    const bool isMaster = playlist.contains(QStringLiteral("#EXT-X-STREAM-INF"));
    bool variantFollows = false;
    for (QStringView line : QStringView(playlist).split(u'\n')) {
        // Also removes the carriage return left by CRLF line ends.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'#')) {
            if (line.startsWith(QStringLiteral("#EXT-X-STREAM-INF")))
                variantFollows = true;
            continue;
        }
        if (!isMaster || variantFollows)
            return HlsFirstUri{isMaster, line.toString()};
    }
    return std::nullopt;
}

}  // namespace kx
