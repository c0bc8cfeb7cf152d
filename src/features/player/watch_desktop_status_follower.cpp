/*
 * Turns repeated engine statuses into one-time decisions by remembering which episode had its
 * audio handled and whether the current end was already reported.
 */
#include "features/player/watch_desktop_status_follower.h"

#include "core/player/audio_track_rules.h"
#include "core/player/desktop_player_status.h"
#include "services/player/play_source_rules.h"

namespace kx {

std::optional<QString> WatchDesktopStatusFollower::audioTrackToPick(const DesktopPlayerStatus& status,
                                                                     AudioPreference preference) {
    if (!status.request || status.audioTracks.isEmpty() || status.request->episodeId == m_audioPickedFor)
        return std::nullopt;
    // Marked before the preference is looked up, so an episode without a matching track, or
    // already on it, counts as handled too.
    m_audioPickedFor = status.request->episodeId;
    const auto track = preferredAudioTrackFor(status.audioTracks, preference);
    if (!track || track->id == status.audioTrackId)
        return std::nullopt;
    return track->id;
}

bool WatchDesktopStatusFollower::takeEnd(PlayerState state, bool playing) {
    if (state != PlayerState::ended) {
        m_endTaken = false;
        return false;
    }
    // An end seen while not playing is not used up; a later ended status can still report it.
    if (!playing || m_endTaken)
        return false;
    m_endTaken = true;
    return true;
}

}  // namespace kx
