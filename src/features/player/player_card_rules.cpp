/*
 * Pure functions behind the player's cards, with no state and no side effects. The two notice
 * texts share hasResumePoint(), so they are empty for the same seconds, and percentage and spoken
 * label both pass through the clamp, so they agree on a level.
 */
#include "features/player/player_card_rules.h"

#include "core/player/playback_request.h"
#include "data/format.h"

#include <algorithm>
#include <cmath>

namespace kx {

bool hasResumePoint(qint64 resumeSec) {
    return resumeSec > 0;
}

QString resumeNoticeText(qint64 resumeSec) {
    if (!hasResumePoint(resumeSec))
        return {};
    return QStringLiteral("Đang xem tiếp từ ") + formatClock(static_cast<double>(resumeSec));
}

QString resumeNoticeLine(qint64 resumeSec) {
    if (!hasResumePoint(resumeSec))
        return {};
    return resumeNoticeText(resumeSec) + QStringLiteral(" ·");
}

std::optional<QString> previousEpisodeIdOf(const QList<PlayerEpisodeItem>& episodes, const QString& episodeId) {
    for (qsizetype i = 0; i < episodes.size(); ++i) {
        // The first episode has none before it, and an id not in the list also ends in nullopt;
        // the caller cannot tell the two apart.
        if (episodes[i].id == episodeId)
            return i > 0 ? std::optional<QString>(episodes[i - 1].id) : std::nullopt;
    }
    return std::nullopt;
}

double clampedPlayerLevel(double level) {
    // std::clamp would hand NaN back, and rounding it to an integer has no defined value.
    if (std::isnan(level))
        return 0;
    return std::clamp(level, 0.0, 1.0);
}

int playerLevelPercent(double level) {
    // Rounds to the nearest percent: 0.404 gives 40, 0.996 gives 100, and 1.7 is clamped first and
    // gives 100.
    return static_cast<int>(std::lround(clampedPlayerLevel(level) * 100));
}

QString playerLevelKindName(PlayerLevelKind kind) {
    return kind == PlayerLevelKind::volume ? QStringLiteral("volume") : QStringLiteral("brightness");
}

QString playerLevelAccessibleName(PlayerLevelKind kind, double level) {
    const QString name = kind == PlayerLevelKind::volume ? QStringLiteral("Âm lượng") : QStringLiteral("Độ sáng");
    return name + QLatin1Char(' ') + QString::number(playerLevelPercent(level)) + QLatin1Char('%');
}

}  // namespace kx
