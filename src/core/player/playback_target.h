// What one playback session plays, and why a session ended.
#pragma once

#include "core/player/playback_request.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct PlaybackTarget {
    QString movieId;
    QString episodeId;  // sent in every service call of the session
    QString title;
    QString episodeTitle;
    qint64 skipIntroSec = 0;  // 0: no intro mark
    bool skipIntro = false;   // the viewer's setting
    AudioPreference preferredAudio = AudioPreference::original;
    std::optional<QString> nextEpisodeTitle;
    bool autoplayNext = false;
    QList<PlayerEpisodeItem> episodes;  // in the title's order
};

// In this order: the viewer left (or declined before the engine opened), another device
// plays now, a re-request found that a VIP plan is needed, links could not be renewed.
enum class SessionEndReason { closed, takenOver, vipRequired, failed };

QString toString(SessionEndReason reason);  // "SessionEndReason.takenOver"

}  // namespace kx
