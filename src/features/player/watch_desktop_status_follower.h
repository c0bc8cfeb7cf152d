// What the watch screen takes from the desktop engine's status: the preferred audio
// track once per episode, and the one moment an episode reaches its end.
#pragma once

#include "core/player/player_enums.h"

#include <QString>

#include <optional>

namespace kx {

struct DesktopPlayerStatus;

class WatchDesktopStatusFollower {
public:
    // The track to switch to when the status shows a new episode's audio tracks; none
    // when the playing track already is the preferred one or this episode had its pick,
    // so a track the viewer picks later stays.
    std::optional<QString> audioTrackToPick(const DesktopPlayerStatus& status, AudioPreference preference);
    // The next status picks the audio track again (a new episode or title was asked for).
    void forgetAudioPick() { m_audioPickedFor.reset(); }

    // True once per end: the first ended status while the episode plays; any other state
    // arms it again.
    bool takeEnd(PlayerState state, bool playing);
    // A new start plays: its end counts even when the engine still reports the old one.
    void rearmEnd() { m_endTaken = false; }

private:
    std::optional<QString> m_audioPickedFor;
    bool m_endTaken = false;
};

}  // namespace kx
