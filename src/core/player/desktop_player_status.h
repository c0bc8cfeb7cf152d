// What a desktop engine shows at one moment: the request, state, position, tracks,
// volume, statistics and last error. An immutable value; changes make copies.
#pragma once

#include "core/player/audio_track_rules.h"
#include "core/player/optional_change.h"
#include "core/player/playback_request.h"
#include "core/player/player_event.h"

#include <QList>
#include <QString>

#include <optional>

namespace kx {

struct DesktopPlayerStatus {
    std::optional<PlaybackRequest> request;
    PlayerState state = PlayerState::opening;
    double positionSec = 0;
    double durationSec = 0;
    double bufferedToSec = 0;  // media time the demuxer cache reaches
    QList<AudioTrackInfo> audioTracks;
    std::optional<QString> audioTrackId;
    bool hasSubtitles = false;
    bool subtitlesEnabled = true;
    double volume = 100;
    bool muted = false;
    double rate = 1;
    std::optional<PlayerStats> stats;
    std::optional<PlayerError> error;
    std::optional<QString> stopMessage;
    double sourceBitrateKbps = 0;  // average of the whole file
    QString outputLabel;           // fixed at construction

    // Every field but outputLabel; a field left out keeps its value.
    struct Changes {
        std::optional<PlaybackRequest> request;
        std::optional<PlayerState> state;
        std::optional<double> positionSec;
        std::optional<double> durationSec;
        std::optional<double> bufferedToSec;
        std::optional<QList<AudioTrackInfo>> audioTracks;
        OptionalChange<QString> audioTrackId;
        std::optional<bool> hasSubtitles;
        std::optional<bool> subtitlesEnabled;
        std::optional<double> volume;
        std::optional<bool> muted;
        std::optional<double> rate;
        OptionalChange<PlayerStats> stats;
        OptionalChange<PlayerError> error;
        OptionalChange<QString> stopMessage;
        std::optional<double> sourceBitrateKbps;
    };
    DesktopPlayerStatus copyWith(const Changes& changes) const;

    // The entry of audioTracks with the selected id, none without one.
    std::optional<AudioTrackInfo> currentAudioTrack() const;

    bool operator==(const DesktopPlayerStatus&) const = default;
};

}  // namespace kx
