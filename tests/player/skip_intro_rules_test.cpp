#include "core/player/skip_intro_rules.h"

#include <gtest/gtest.h>

using namespace kx;

TEST(SkipIntroRules, OfferedWhileTheIntroPlaysAndNeverForAMarkAtOrPastTheEnd) {
    struct Case {
        const char* name;
        PlayerState state;
        double positionSec;
        double durationSec;
        qint64 markSec;
        bool offered;
        std::optional<double> target;
    };
    const Case cases[] = {
        {"during the intro", PlayerState::playing, 10, 1400, 85, true, 85.0},
        {"paused during the intro", PlayerState::paused, 10, 1400, 85, true, 85.0},
        {"the last second of the intro", PlayerState::playing, 84.2, 1400, 85, false, 85.0},
        {"no mark", PlayerState::playing, 10, 1400, 0, false, std::nullopt},
        {"a 30-second clip with an 85-second mark", PlayerState::playing, 3, 30, 85, false, std::nullopt},
        {"a mark on the very end", PlayerState::playing, 3, 85, 85, false, std::nullopt},
        {"length not known yet", PlayerState::playing, 3, 0, 85, false, 85.0},
        {"opening", PlayerState::opening, 0, 1400, 85, false, 85.0},
        {"ended", PlayerState::ended, 0, 1400, 85, false, 85.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopPlayerStatus status;
        status = status.copyWith({.state = c.state, .positionSec = c.positionSec, .durationSec = c.durationSec});
        EXPECT_EQ(skipIntroOffered(status, c.markSec), c.offered);
        EXPECT_EQ(skipIntroTarget(c.markSec, c.durationSec), c.target);
    }
}
