// The service's permission to play one source of one episode: the source, the stream and
// subtitle addresses, the link's expiry, the heartbeat interval, the resume point, seek
// thumbnails and the mirrors that can serve the stream.
#pragma once

#include "core/player/play_mirror.h"
#include "core/player/play_source.h"
#include "core/player/playback_thumbnails.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct PlayGrant {
    static constexpr qint64 defaultHeartbeatSec = 30;

    PlaySource source;
    QString url;  // examined by the engine when it opens it
    std::optional<QString> subtitleUrl;
    // The halves of a split subtitle: both set or both none.
    std::optional<QString> dialogSubtitleUrl;
    std::optional<QString> infoSubtitleUrl;
    std::optional<PlaybackThumbnails> thumbnails;
    std::optional<QDateTime> expiresAt;  // UTC
    // With expiresAt: the session fetches a new link before it expires.
    bool isSigned = false;  // "signed"
    qint64 heartbeatSec = defaultHeartbeatSec;
    double resumeSec = 0;
    QList<PlayMirror> mirrors;

    // None when "source" gives no source or "url" is not a non-empty text; every other
    // member that is missing or mistyped takes its default. "signed" counts only as the
    // JSON value true; "expiresAt" only as a number of seconds since 1970 (UTC);
    // "heartbeatSec" is truncated, and below 1 or not a number gives 30.
    static std::optional<PlayGrant> fromJson(const QJsonValue& value);

    PlayGrant copyWith(double resumeSec) const;

    bool operator==(const PlayGrant&) const = default;
};

}  // namespace kx
