// What the watch screen takes from the desktop engine's status: one audio pick per
// episode and one end per episode.
#include "core/player/audio_track_rules.h"
#include "core/player/desktop_player_status.h"
#include "features/player/watch_desktop_status_follower.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

AudioTrackInfo statusTrack(const char* id, const char* title) {
    AudioTrackInfo track;
    track.id = QString::fromUtf8(id);
    track.title = QString::fromUtf8(title);
    return track;
}

DesktopPlayerStatus statusFor(const char* episodeId, std::optional<QString> playingTrack) {
    DesktopPlayerStatus status;
    PlaybackRequest request;
    request.episodeId = QString::fromUtf8(episodeId);
    status.request = request;
    status.audioTracks = {statusTrack("1", "Tiếng Nhật"), statusTrack("2", "Thuyết minh")};
    status.audioTrackId = std::move(playingTrack);
    return status;
}

}  // namespace

TEST(WatchDesktopStatusFollower, PicksTheAudioTrackOncePerEpisode) {
    WatchDesktopStatusFollower follower;
    DesktopPlayerStatus noTracks = statusFor("e1", std::nullopt);
    noTracks.audioTracks.clear();
    // Before the tracks are known nothing is decided, so the pick still comes.
    EXPECT_EQ(follower.audioTrackToPick(noTracks, AudioPreference::dub), std::nullopt);
    EXPECT_EQ(follower.audioTrackToPick(statusFor("e1", "1"), AudioPreference::dub), QStringLiteral("2"));
    // The viewer went back to track 1: it stays.
    EXPECT_EQ(follower.audioTrackToPick(statusFor("e1", "1"), AudioPreference::dub), std::nullopt);
    // The next episode already plays the preferred track: nothing to switch, and nothing later.
    EXPECT_EQ(follower.audioTrackToPick(statusFor("e2", "2"), AudioPreference::dub), std::nullopt);
    EXPECT_EQ(follower.audioTrackToPick(statusFor("e2", "1"), AudioPreference::dub), std::nullopt);
    // Asked again for the same episode (the shared host's new fields): picked again.
    follower.forgetAudioPick();
    EXPECT_EQ(follower.audioTrackToPick(statusFor("e2", "1"), AudioPreference::dub), QStringLiteral("2"));
}

TEST(WatchDesktopStatusFollower, TakesEachEndOnce) {
    struct Step {
        PlayerState state;
        bool playing;
        bool rearm;
        bool taken;
    };
    const Step steps[] = {
        {PlayerState::playing, true, false, false},
        {PlayerState::ended, false, false, false},  // not playing: not taken, still due
        {PlayerState::ended, true, false, true},
        {PlayerState::ended, true, false, false},
        {PlayerState::ended, true, true, true},  // a new start plays while the old end shows
        {PlayerState::buffering, true, false, false},
        {PlayerState::ended, true, false, true},
    };
    WatchDesktopStatusFollower follower;
    int index = 0;
    for (const Step& step : steps) {
        if (step.rearm)
            follower.rearmEnd();
        EXPECT_EQ(follower.takeEnd(step.state, step.playing), step.taken) << "step " << index;
        ++index;
    }
}
