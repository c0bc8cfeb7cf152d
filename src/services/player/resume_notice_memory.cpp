#include "services/player/resume_notice_memory.h"

#include "core/player/playback_request.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace kx {

namespace {

// Keyed by the engine's address; the entry goes with the engine's `destroyed`, so a new
// object at the same address starts empty and no engine is kept alive.
QHash<const QObject*, QString>& resumeNoticeKeys() {
    static QHash<const QObject*, QString> keys;
    return keys;
}

}  // namespace

std::optional<qint64> claimResumeNotice(QObject* engine, const std::optional<PlaybackRequest>& request) {
    if (!request || !engine)
        return std::nullopt;
    const QString key = request->movieId + QLatin1Char('/') + request->episodeId;
    QHash<const QObject*, QString>& keys = resumeNoticeKeys();
    const auto found = keys.constFind(engine);
    if (found != keys.constEnd() && *found == key)
        return std::nullopt;
    if (found == keys.constEnd())
        QObject::connect(engine, &QObject::destroyed, [engine] { resumeNoticeKeys().remove(engine); });
    keys.insert(engine, key);
    if (request->resumeSec > 0)
        return request->resumeSec;
    return std::nullopt;
}

}  // namespace kx
