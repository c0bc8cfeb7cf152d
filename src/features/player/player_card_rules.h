// Small rules of the player's cards: the resume notice's text, the episode before the
// current one, and what the level pill shows.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct PlayerEpisodeItem;

enum class PlayerLevelKind { brightness, volume };

// Whether there is anything to resume from: a second above 0 (an episode never watched,
// or watched from its start, has none, and no notice tells of one).
bool hasResumePoint(qint64 resumeSec);
// "Đang xem tiếp từ <clock>"; empty without a resume point.
QString resumeNoticeText(qint64 resumeSec);
// The notice's line: the text followed by " ·", which stands before the notice's
// "Xem từ đầu"; empty without a resume point.
QString resumeNoticeLine(qint64 resumeSec);

std::optional<QString> previousEpisodeIdOf(const QList<PlayerEpisodeItem>& episodes, const QString& episodeId);

// The level clamped to 0..1.
double clampedPlayerLevel(double level);
// The clamped level in whole percent.
int playerLevelPercent(double level);
// "volume" or "brightness", as in the pill's key.
QString playerLevelKindName(PlayerLevelKind kind);
// "Âm lượng 40%", "Độ sáng 100%".
QString playerLevelAccessibleName(PlayerLevelKind kind, double level);

}  // namespace kx
