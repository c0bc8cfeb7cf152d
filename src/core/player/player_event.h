// What a playback engine reports: one value of the PlayerEvent family per event, and the
// error codes its listeners test.
#pragma once

#include "core/player/player_enums.h"

#include <QString>

#include <optional>
#include <variant>

namespace kx {

// The position and the duration, seconds.
struct PlayerPosition {
    double positionSec = 0;
    double durationSec = 0;
    bool operator==(const PlayerPosition&) const = default;
};

struct PlayerStateChanged {
    PlayerState state = PlayerState::opening;
    bool operator==(const PlayerStateChanged&) const = default;
};

struct PlayerStats {
    double bitrateKbps = 0;              // measured throughput
    double bufferedSec = 0;              // buffered ahead of the position
    qint64 stallCount = 0;               // since the stream was opened
    qint64 waitMs = 0;                   // total time spent waiting
    std::optional<qint64> networkBytes;  // received so far; none when unknown
    bool operator==(const PlayerStats&) const = default;
};

struct PlayerError {
    QString code;
    QString message;           // for the viewer
    bool linkExpired = false;  // a new link helps
    bool decoder = false;      // another source helps
    bool operator==(const PlayerError&) const = default;
};

// The viewer closed the player here.
struct PlayerClosed {
    double positionSec = 0;
    double durationSec = 0;
    bool operator==(const PlayerClosed&) const = default;
};

struct PlayerVariantRequested {
    QString sourceId;
    bool operator==(const PlayerVariantRequested&) const = default;
};

struct PlayerEpisodeRequested {
    QString episodeId;
    bool operator==(const PlayerEpisodeRequested&) const = default;
};

// `automatic`: the player went on by itself at the end of the episode.
struct PlayerNextEpisodeRequested {
    bool automatic = false;
    bool operator==(const PlayerNextEpisodeRequested&) const = default;
};

using PlayerEvent = std::variant<PlayerPosition, PlayerStateChanged, PlayerStats, PlayerError, PlayerClosed,
                                 PlayerVariantRequested, PlayerEpisodeRequested, PlayerNextEpisodeRequested>;

namespace playererrors {
// The request or address was refused by the request check or the address rule.
inline const QString badArgs = QStringLiteral("BAD_ARGS");
// The stream server refused the link (HTTP 403 or 410).
inline const QString linkExpired = QStringLiteral("LINK_EXPIRED");
// "HTTP_" + the status, for other statuses from 400 up except 416.
inline const QString httpPrefix = QStringLiteral("HTTP_");
inline const QString openFailed = QStringLiteral("OPEN_FAILED");
// The native player sent an error without a code.
inline const QString unknown = QStringLiteral("UNKNOWN");
}  // namespace playererrors

}  // namespace kx
