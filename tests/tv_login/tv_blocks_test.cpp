// The TV building blocks' rules: the scheduler's tasks, the design canvas's fit, the
// button row's wrapping and the status line's mark.
#include "fake_tv_scheduler.h"
#include "features/tv_login/tv_actions.h"
#include "features/tv_login/tv_scaled_canvas.h"
#include "features/tv_login/tv_scheduler.h"
#include "features/tv_login/tv_status_line_item.h"
#include "platform/qr/qr_matrix.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace std::chrono_literals;

TEST(TvScheduler, ZeroDelayRunsFromTheLoopNeverAtOnce) {
    const auto scheduler = kx::RealTvScheduler::shared();
    EXPECT_EQ(scheduler, kx::RealTvScheduler::shared()) << "one shared instance";
    int runs = 0;
    auto task = scheduler->after(0ms, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "not run synchronously";
    ASSERT_TRUE(kxtest::runUntil([&] { return runs == 1; }));

    // Cancelling after the run, and twice, changes nothing.
    task->cancel();
    task->cancel();
    kxtest::runFor(30);
    EXPECT_EQ(runs, 1);
}

TEST(TvScheduler, CancelledOrDroppedTasksNeverRun) {
    const auto scheduler = kx::RealTvScheduler::shared();
    int runs = 0;
    auto cancelled = scheduler->after(10ms, [&] { ++runs; });
    cancelled->cancel();
    (void)scheduler->after(10ms, [&] { ++runs; });  // the handle is dropped at once
    auto kept = scheduler->after(20ms, [&] { runs += 10; });
    ASSERT_TRUE(kxtest::runUntil([&] { return runs >= 10; }));
    kxtest::runFor(30);
    EXPECT_EQ(runs, 10);
}

TEST(TvScheduler, CallbackMayReplaceItsOwnTask) {
    // A poll that schedules the next one from its own callback, dropping the old handle.
    const auto scheduler = kx::RealTvScheduler::shared();
    std::unique_ptr<kx::TvTask> poll;
    int polls = 0;
    std::function<void()> tick = [&] {
        if (++polls < 3)
            poll = scheduler->after(1ms, tick);
    };
    poll = scheduler->after(1ms, tick);
    ASSERT_TRUE(kxtest::runUntil([&] { return polls == 3; }));
    kxtest::runFor(20);
    EXPECT_EQ(polls, 3);
}

TEST(TvScheduler, RealClockIsLocalWallTime) {
    const QDateTime now = kx::RealTvScheduler::shared()->now();
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
    EXPECT_LE(std::abs(now.msecsTo(QDateTime::currentDateTime())), 1000);
}

TEST(FakeTvScheduler, RunsDueCallbacksInTimeOrderAsTheClockMoves) {
    kxtest::FakeTvScheduler scheduler;
    const QDateTime start = scheduler.now();
    QStringList log;
    std::unique_ptr<kx::TvTask> chained;
    auto late = scheduler.after(3000ms, [&] { log << "late"; });
    auto early = scheduler.after(1000ms, [&] {
        log << "early@" + QString::number(start.msecsTo(scheduler.now()));
        // Scheduled meanwhile, due within the same step.
        chained = scheduler.after(500ms, [&] { log << "chained"; });
    });
    auto now = scheduler.after(0ms, [&] { log << "zero"; });
    EXPECT_TRUE(log.isEmpty()) << "nothing runs before the clock moves";

    scheduler.advance(2000ms);
    EXPECT_EQ(log, QStringList({"zero", "early@1000", "chained"}));
    EXPECT_EQ(start.msecsTo(scheduler.now()), 2000);

    late->cancel();
    scheduler.advance(5000ms);
    EXPECT_EQ(log.size(), 3);
    EXPECT_EQ(scheduler.pending(), 0);
}

TEST(TvScaledCanvas, FitsTheDesignHeight) {
    struct Case {
        QSizeF box;
        QSizeF canvas;
        qreal scale;
    };
    const qreal inf = std::numeric_limits<qreal>::infinity();
    for (const Case& c : {
             Case{{1280, 720}, {1280, 720}, 1},
             Case{{1920, 1080}, {1280, 720}, 1.5},
             Case{{1000, 720.5}, {1000, 720.5}, 1},   // within 0.1 %: unscaled at the box's size
             Case{{1000, 719.3}, {1000, 719.3}, 1},
             Case{{1000, 719.2}, {1000 / (719.2 / 720), 720}, 719.2 / 720},  // just outside
             Case{{3840, 2160}, {1280, 720}, 3},
             Case{{1000, 1000}, {720, 720}, 1000.0 / 720},
             Case{{800, 0}, {800, 0}, 1},
             Case{{inf, 1080}, {inf, 1080}, 1},
             Case{{1920, inf}, {1920, inf}, 1},
         }) {
        SCOPED_TRACE(testing::Message() << c.box.width() << "x" << c.box.height());
        const kx::TvCanvasFit fit = kx::tvCanvasFit(c.box);
        EXPECT_DOUBLE_EQ(fit.canvas.width(), c.canvas.width());
        EXPECT_DOUBLE_EQ(fit.canvas.height(), c.canvas.height());
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
    }
}

TEST(TvActions, WrapsRunsAtTheWidth) {
    const QList<QSizeF> buttons{{200, 56}, {300, 56}, {250, 56}, {120, 40}};
    // All in one run when the width allows: 20 apart.
    kx::WrapRowLayout one = kx::wrapRowLayout(buttons, 2000, 20, 16);
    EXPECT_EQ(one.positions, QList<QPointF>({{0, 0}, {220, 0}, {540, 0}, {810, 0}}));
    EXPECT_EQ(one.extent, QSizeF(930, 56));

    // 520 holds the first two exactly; the third starts a run 16 below.
    kx::WrapRowLayout two = kx::wrapRowLayout(buttons, 520, 20, 16);
    EXPECT_EQ(two.positions, QList<QPointF>({{0, 0}, {220, 0}, {0, 72}, {270, 72}}));
    EXPECT_EQ(two.extent, QSizeF(520, 128));

    // A button wider than the row gets a run of its own.
    kx::WrapRowLayout narrow = kx::wrapRowLayout({{400, 56}, {100, 56}}, 300, 20, 16);
    EXPECT_EQ(narrow.positions, QList<QPointF>({{0, 0}, {0, 72}}));
    EXPECT_EQ(kx::wrapRowLayout({}, 300, 20, 16).extent, QSizeF(0, 0));
}

TEST(TvStatusLine, GivenIconWinsOverTheSpinner) {
    using kx::TvStatusMark;
    EXPECT_EQ(kx::tvStatusMark(true, true), TvStatusMark::icon);
    EXPECT_EQ(kx::tvStatusMark(true, false), TvStatusMark::icon);
    EXPECT_EQ(kx::tvStatusMark(false, true), TvStatusMark::spinner);
    EXPECT_EQ(kx::tvStatusMark(false, false), TvStatusMark::check);
}

TEST(QrMatrix, EncodesAtLevelMWithoutQuietZone) {
    // 37 bytes at level M need version 3: 29 modules a side, finder patterns at the corners.
    const kx::QrMatrix code = kx::encodeQrLevelM(QStringLiteral("https://127.0.0.1:1/tv?code=ABCD-EFGH"));
    ASSERT_EQ(code.size(), 29);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(code.isDark(i, 0)) << "top-left finder starts at the edge";
        EXPECT_TRUE(code.isDark(code.size() - 1, i)) << "top-right finder ends at the edge";
    }
    EXPECT_TRUE(kx::encodeQrLevelM(QString()).isEmpty());
    EXPECT_TRUE(kx::encodeQrLevelM(QString(4000, u'x')).isEmpty()) << "too long for any version";
}

}  // namespace
