// The cultivation badge: points per full minute of playing, the gain flash, the tick
// that runs only while playing or flashing, and moving to another engine.
#include "../player_session/session_fakes.h"
#include "status_engine_fake.h"
#include "services/player/tu_luyen_bar_state.h"
#include "services/player/tu_luyen_rules.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace kx;

namespace {

// One step adds 200 ms, and a negative start counts as zero. From 59.8 seconds the step reaches
// the full minute: one point, nothing left over. From 179.9 it reaches 180.1, which is three
// points with 0.1 seconds kept.
TEST(TuLuyenRules, AdvanceFractionAndCounter) {
    EXPECT_EQ(tuLuyenAdvance(0).playingUs, 200'000);
    EXPECT_EQ(tuLuyenAdvance(-5'000'000).playingUs, 200'000);
    const TuLuyenStep full = tuLuyenAdvance(59'800'000);
    EXPECT_EQ(full.gained, 1);
    EXPECT_EQ(full.playingUs, 0);
    EXPECT_EQ(tuLuyenAdvance(179'900'000).gained, 3);
    EXPECT_EQ(tuLuyenAdvance(179'900'000).playingUs, 100'000);
    EXPECT_DOUBLE_EQ(tuLuyenFraction(0), 0);
    EXPECT_DOUBLE_EQ(tuLuyenFraction(30'000'000), 0.5);
    // Held at 1, so a value above a minute cannot overfill the bar.
    EXPECT_DOUBLE_EQ(tuLuyenFraction(90'000'000), 1);
    // Seconds are cut off and not rounded, so 42.9 shows as 42. The points stand in front only
    // once there are some.
    EXPECT_EQ(tuLuyenCounterText(0, 42'900'000), QStringLiteral("42s/60s"));
    EXPECT_EQ(tuLuyenCounterText(3, 42'000'000), QStringLiteral("+3 · 42s/60s"));
}

class TuLuyenBarTest : public ::testing::Test {
protected:
    void SetUp() override { bar.setSource(&engine); }

    std::shared_ptr<kxtest::FakeSessionClock> clock = std::make_shared<kxtest::FakeSessionClock>();
    // Declared before the bar, so it is destroyed after it; the bar listens to this engine until
    // then.
    kxtest::StatusEngineFake engine;
    TuLuyenBarState bar{clock};
};

TEST_F(TuLuyenBarTest, EarnsAPointAfterThreeHundredTicksAndFlashesIt) {
    EXPECT_FALSE(bar.isTicking());  // opening: no tick
    engine.setState(PlayerState::playing);
    ASSERT_TRUE(bar.isTicking());
    // 299 ticks make 59.8 seconds, one tick short of the point.
    clock->advance(299 * 200);
    EXPECT_EQ(bar.counterText(), QStringLiteral("59s/60s"));
    EXPECT_FALSE(bar.isFlashing());
    clock->advance(200);
    EXPECT_EQ(bar.counterText(), QStringLiteral("+1 · 0s/60s"));
    EXPECT_EQ(bar.points(), 1);
    EXPECT_TRUE(bar.isFlashing());
    EXPECT_EQ(bar.plusText(), QStringLiteral("+1 tu vi"));
    EXPECT_NEAR(bar.glow(), 1.0 - 200.0 / 1200.0, 1e-9);  // the gain tick already counts
    // The flash lasts 1200 ms, or six ticks. The gain tick was the first, these four bring it to
    // 1000 ms, and the next one ends it.
    clock->advance(4 * 200);
    EXPECT_TRUE(bar.isFlashing());
    clock->advance(200);
    EXPECT_FALSE(bar.isFlashing());
    EXPECT_DOUBLE_EQ(bar.glow(), 0);
    EXPECT_TRUE(bar.isTicking());  // still playing
}

// The two halves of 30 seconds add up to one point. The ten minutes paused and the five seconds of
// buffering between them add nothing, and neither do they reset what was collected.
TEST_F(TuLuyenBarTest, PausesKeepThePartMinuteAndStopTheTick) {
    engine.setState(PlayerState::playing);
    clock->advance(30'000);
    engine.setState(PlayerState::paused);
    EXPECT_FALSE(bar.isTicking());
    clock->advance(600'000);
    engine.setState(PlayerState::buffering);
    clock->advance(5'000);
    engine.setState(PlayerState::playing);
    clock->advance(30'000);
    EXPECT_EQ(bar.points(), 1);
    EXPECT_EQ(bar.counterText(), QStringLiteral("+1 · 0s/60s"));
}

TEST_F(TuLuyenBarTest, AFlashOutlivesThePauseThenTheTickStops) {
    engine.setState(PlayerState::playing);
    clock->advance(60'000);
    ASSERT_TRUE(bar.isFlashing());
    engine.setState(PlayerState::paused);
    EXPECT_TRUE(bar.isTicking());
    // The tick that gave the point used 200 of the flash's 1200 ms, so 1000 ms remain: 600 here
    // and 400 below. After that neither playing nor flashing needs the timer, and it stops.
    clock->advance(600);
    EXPECT_TRUE(bar.isTicking());
    clock->advance(400);
    EXPECT_FALSE(bar.isFlashing());
    EXPECT_FALSE(bar.isTicking());
    EXPECT_EQ(clock->liveTimers(), 0);
    EXPECT_EQ(bar.counterText(), QStringLiteral("+1 · 0s/60s"));
}

TEST_F(TuLuyenBarTest, ListensToTheNewEngineOnly) {
    kxtest::StatusEngineFake other;
    bar.setSource(&other);
    // The first engine's signal must have no effect once the source has changed.
    engine.setState(PlayerState::playing);
    EXPECT_FALSE(bar.isTicking());
    other.setState(PlayerState::playing);
    clock->advance(1000);
    // Five ticks of 200 ms, all from the new engine.
    EXPECT_EQ(bar.playingUs(), 1'000'000);
    // Taking the source away stops the tick even though that engine still reports playing.
    bar.setSource(nullptr);
    EXPECT_FALSE(bar.isTicking());
}

}  // namespace
