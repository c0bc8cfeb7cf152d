// The subtitle style the playing subtitles were prepared in decides what a panel change
// asks of the player, and a carried-out change becomes the prepared one.
#include "features/player/watch_subtitle_follower.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(WatchSubtitleFollower, ACarriedOutChangeIsNotAskedAgain) {
    WatchSubtitleFollower follower;
    SubtitleStyle bigger;
    bigger.fontSize = 90;
    follower.notePrepared(SubtitleStyle());
    EXPECT_EQ(follower.takeChange(SubtitleStyle(), true, SourceKind::hls), SubtitleChangeAction::none);
    EXPECT_EQ(follower.takeChange(bigger, true, SourceKind::hls), SubtitleChangeAction::reloadStyled);
    EXPECT_EQ(follower.takeChange(bigger, true, SourceKind::hls), SubtitleChangeAction::none);

    // Without an external file nothing reloads, and the prepared style stays.
    SubtitleStyle offset = bigger;
    offset.infoOnly = true;
    EXPECT_EQ(follower.takeChange(offset, false, SourceKind::hls), SubtitleChangeAction::none);
    EXPECT_EQ(follower.takeChange(offset, true, SourceKind::hls), SubtitleChangeAction::reloadInfoOnly);
    offset.timeOffsetSec = 2;
    EXPECT_EQ(follower.takeChange(offset, true, SourceKind::hls), SubtitleChangeAction::reloadInfoOnly);
    EXPECT_EQ(follower.takeChange(offset, true, SourceKind::hls), SubtitleChangeAction::none);
}
