/*
 * Makes changed copies of a player status and looks up its selected audio track.
 */
#include "core/player/desktop_player_status.h"

namespace kx {

DesktopPlayerStatus DesktopPlayerStatus::copyWith(const Changes& changes) const {
    // Starting from a full copy carries outputLabel over, which Changes has no field for.
    DesktopPlayerStatus copy = *this;
    // An empty optional means no change, so a request can be replaced here but not cleared.
    if (changes.request)
        copy.request = changes.request;
    copy.state = changes.state.value_or(state);
    copy.positionSec = changes.positionSec.value_or(positionSec);
    copy.durationSec = changes.durationSec.value_or(durationSec);
    copy.bufferedToSec = changes.bufferedToSec.value_or(bufferedToSec);
    // An empty list given here clears the tracks; only a missing one keeps them.
    if (changes.audioTracks)
        copy.audioTracks = *changes.audioTracks;
    changes.audioTrackId.applyTo(copy.audioTrackId);
    copy.hasSubtitles = changes.hasSubtitles.value_or(hasSubtitles);
    copy.subtitlesEnabled = changes.subtitlesEnabled.value_or(subtitlesEnabled);
    copy.volume = changes.volume.value_or(volume);
    copy.muted = changes.muted.value_or(muted);
    copy.rate = changes.rate.value_or(rate);
    changes.stats.applyTo(copy.stats);
    changes.error.applyTo(copy.error);
    changes.stopMessage.applyTo(copy.stopMessage);
    copy.sourceBitrateKbps = changes.sourceBitrateKbps.value_or(sourceBitrateKbps);
    return copy;
}

// An id that audioTracks doesn't list gives none, the same as no selection, since copyWith sets
// the two independently.
std::optional<AudioTrackInfo> DesktopPlayerStatus::currentAudioTrack() const {
    if (!audioTrackId)
        return std::nullopt;
    for (const AudioTrackInfo& track : audioTracks)
        if (track.id == *audioTrackId)
            return track;
    return std::nullopt;
}

}  // namespace kx
