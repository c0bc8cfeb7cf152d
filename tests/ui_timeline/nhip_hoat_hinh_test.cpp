#include "test_support.h"
#include "ui/nhip_hoat_hinh.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;

// A pacer on a clock the test moves by hand; the 33 ms ticks still come from the loop.
struct ManualPacer {
    qint64 now = 1'000'000;
    kx::NhipHoatHinh pacer{2400ms, [this] { return now; }};

    // Moves the clock and waits for the next tick to publish the phase.
    qreal advance(qint64 microseconds) {
        now += microseconds;
        QSignalSpy spy(&pacer, &kx::NhipHoatHinh::phaseChanged);
        kxtest::runUntil([&] { return spy.count() > 0; }, 2000);
        return pacer.phase();
    }
};

TEST(NhipHoatHinh, PhaseGoesRoundOncePerPeriod) {
    ManualPacer m;
    EXPECT_EQ(m.pacer.phase(), 0);
    EXPECT_FALSE(m.pacer.isRunning());

    QSignalSpy spy(&m.pacer, &kx::NhipHoatHinh::phaseChanged);
    m.pacer.chay();
    EXPECT_TRUE(m.pacer.isRunning());
    // The first value comes with the first tick, not at the start.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(kx::NhipHoatHinh::tickInterval, 33ms);

    EXPECT_DOUBLE_EQ(m.advance(600'000), 0.25);
    EXPECT_DOUBLE_EQ(m.advance(1'200'000), 0.75);
    EXPECT_DOUBLE_EQ(m.advance(1'200'000), 0.25);  // 3 s: one turn and a quarter
}

TEST(NhipHoatHinh, StopKeepsThePhaseAndARestartCarriesOn) {
    ManualPacer m;
    m.pacer.chay();
    EXPECT_DOUBLE_EQ(m.advance(900'000), 0.375);

    m.pacer.dung();
    EXPECT_FALSE(m.pacer.isRunning());
    m.now += 5'000'000;  // time passes while stopped
    kxtest::runFor(120);
    EXPECT_DOUBLE_EQ(m.pacer.phase(), 0.375);
    EXPECT_EQ(m.pacer.elapsedMicroseconds(), 900'000);

    m.pacer.chay();
    // Carries on from 0.9 s, not from 0 and not from 5.9 s.
    EXPECT_DOUBLE_EQ(m.advance(300'000), 0.5);

    // Starting a running pacer changes nothing.
    m.pacer.chay();
    EXPECT_DOUBLE_EQ(m.advance(120'000), 0.55);
    m.pacer.dung();
    m.pacer.dung();
    EXPECT_EQ(m.pacer.elapsedMicroseconds(), 1'320'000);
}

TEST(NhipHoatHinh, RealClockAdvancesInTicks) {
    kx::NhipHoatHinh pacer(2400ms);
    QSignalSpy spy(&pacer, &kx::NhipHoatHinh::phaseChanged);
    pacer.chay();
    ASSERT_TRUE(kxtest::runUntil([&] { return spy.count() >= 3; }));
    EXPECT_GT(pacer.phase(), 0);
    EXPECT_LT(pacer.phase(), 1);
}

}  // namespace
