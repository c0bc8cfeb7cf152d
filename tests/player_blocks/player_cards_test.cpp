// The player's cards: the up-next countdown on a hand-driven clock, the resume notice's
// memory per engine, the previous episode and the level pill's figures.
#include "../player_session/session_fakes.h"
#include "core/player/playback_request.h"
#include "features/player/player_card_rules.h"
#include "features/player/player_card_texts.h"
#include "services/player/resume_notice_memory.h"
#include "services/player/up_next_controller.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace kx;

namespace {

// The countdown runs on a clock the tests move by hand: the controller and the test share one
// fake, and clock->advance() brings the ticks. Each changed signal appends the seconds left to
// seen, so a test can check what was shown at the end and also how often, and in which order, the
// controller told its listeners.
class UpNextCountdownTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the clock has to stand before the
    // controller that is built from it.
    std::shared_ptr<kxtest::FakeSessionClock> clock = std::make_shared<kxtest::FakeSessionClock>();
    UpNextController controller{clock};
    QList<int> seen;
    // Connects to the controller and writes to seen, so it is declared after both.
    QMetaObject::Connection watching =
        QObject::connect(&controller, &UpNextController::changed, [this] { seen.append(controller.secondsLeft()); });
};

TEST_F(UpNextCountdownTest, CountsDownAndRunsTheActionOnceAtFiveSeconds) {
    int runs = 0;
    controller.start([&runs] { ++runs; }, QStringLiteral("Tập 2"));
    EXPECT_TRUE(controller.isPending());
    EXPECT_EQ(controller.text(), QStringLiteral("Tập kế: Tập 2 sau 5 giây"));
    // One millisecond short of the end: start itself reports 5 and each full second reports the
    // next figure down to 1, while the action has not run yet.
    clock->advance(4999);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(seen, (QList<int>{5, 4, 3, 2, 1}));
    clock->advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(controller.isPending());
    // Twice the countdown's length again, to show that a finished countdown neither repeats its
    // action nor leaves a timer behind.
    clock->advance(10'000);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(clock->liveTimers(), 0);
}

// The first action would have been due at 5000 ms, which is 2000 ms into the second countdown. The
// later step to 4999 ms passes that moment, so an old timer left running would show up in ran.
TEST_F(UpNextCountdownTest, ARestartNeverRunsTheEarlierAction) {
    QStringList ran;
    controller.start([&ran] { ran.append(QStringLiteral("old")); }, QStringLiteral("Tập 2"));
    clock->advance(3000);
    controller.start([&ran] { ran.append(QStringLiteral("new")); }, QStringLiteral("Tập 3"));
    EXPECT_EQ(controller.secondsLeft(), 5);
    // A restart replaces the timer instead of adding one.
    EXPECT_EQ(clock->liveTimers(), 1);
    clock->advance(4999);
    EXPECT_TRUE(ran.isEmpty());
    clock->advance(1);
    EXPECT_EQ(ran, QStringList{QStringLiteral("new")});
}

TEST_F(UpNextCountdownTest, CancelAndPlayNowStopTheCountdown) {
    int runs = 0;
    controller.cancel();
    controller.playNow();
    EXPECT_TRUE(seen.isEmpty());  // nothing pending: no notification

    controller.start([&runs] { ++runs; }, QStringLiteral("Tập 2"));
    controller.cancel();
    // Goes past the five seconds, so a cancel that only hid the card would be caught here.
    clock->advance(10'000);
    EXPECT_EQ(runs, 0);

    // An action that plays again from inside itself starts a fresh countdown.
    controller.start(
        [&] {
            // The count rises before the inner playNow(), which must find nothing pending by then.
            // If the controller cleared its action only after running it, this would call itself
            // without end.
            ++runs;
            controller.playNow();
        },
        QStringLiteral("Tập 2"));
    controller.playNow();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(controller.isPending());

    controller.start([&runs] { ++runs; }, QStringLiteral("Tập 3"));
    // Cleared after start, whose own signal would otherwise be counted. What is left checks that
    // dispose() drops a pending countdown without a changed signal and that playNow() does nothing
    // afterwards.
    seen.clear();
    controller.dispose();
    clock->advance(10'000);
    controller.playNow();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(seen.isEmpty());
}

// Return and Enter play, Escape cancels and other keys such as Space are left alone. The second
// argument says whether the player is on top; a refused key returns false and leaves the countdown
// as it was.
TEST_F(UpNextCountdownTest, KeysActOnlyWhilePendingAndOnTop) {
    int runs = 0;
    EXPECT_FALSE(controller.handleKey(Qt::Key_Escape, true));  // nothing pending
    controller.start([&runs] { ++runs; }, QStringLiteral("Tập 2"));
    EXPECT_FALSE(controller.handleKey(Qt::Key_Return, false));  // another route on top
    EXPECT_FALSE(controller.handleKey(Qt::Key_Space, true));
    EXPECT_TRUE(controller.isPending());
    // No time has passed since start, so the run counted next comes from the key and not from the
    // clock.
    EXPECT_TRUE(controller.handleKey(Qt::Key_Enter, true));
    EXPECT_EQ(runs, 1);
    controller.start([&runs] { ++runs; }, QStringLiteral("Tập 3"));
    EXPECT_TRUE(controller.handleKey(Qt::Key_Escape, true));
    clock->advance(10'000);
    EXPECT_EQ(runs, 1);
}

// Sets only the movie, the episode and the resume second; the other fields keep their defaults.
PlaybackRequest resumeRequest(const char* episode, qint64 resumeSec) {
    PlaybackRequest request;
    request.movieId = QStringLiteral("m1");
    request.episodeId = QString::fromUtf8(episode);
    request.resumeSec = resumeSec;
    return request;
}

TEST(ResumeNotice, AnnouncesOncePerEngineAndEpisodeInARow) {
    QObject first;
    auto second = std::make_unique<QObject>();
    // No request means no notice, and it leaves no mark either: the next claim on the same engine
    // still gets its 90.
    EXPECT_EQ(claimResumeNotice(&first, std::nullopt), std::nullopt);
    EXPECT_EQ(claimResumeNotice(&first, resumeRequest("e1", 90)), 90);
    EXPECT_EQ(claimResumeNotice(&first, resumeRequest("e1", 90)), std::nullopt);
    // The second engine has its own memory, so the claim already made on the first one does not
    // silence it.
    EXPECT_EQ(claimResumeNotice(second.get(), resumeRequest("e1", 90)), 90);
    EXPECT_EQ(claimResumeNotice(&first, resumeRequest("e2", 0)), std::nullopt);  // marked all the same
    // The call before gave no notice, having nothing to resume, yet it stored e2 for this engine.
    // That is why second 30 is no longer announced. Only the latest episode is kept, so e1 can be
    // announced again right after.
    EXPECT_EQ(claimResumeNotice(&first, resumeRequest("e2", 30)), std::nullopt);
    EXPECT_EQ(claimResumeNotice(&first, resumeRequest("e1", 90)), 90);  // back again

    // A destroyed engine's entry goes with it: a new object starts empty, even at the
    // same address.
    second.reset();
    QObject third;
    EXPECT_EQ(claimResumeNotice(&third, resumeRequest("e1", 90)), 90);
    // Dropping the destroyed engine's entry must leave the others alone: the first engine still
    // remembers e1.
    EXPECT_EQ(claimResumeNotice(&first, resumeRequest("e1", 90)), std::nullopt);
}

// The notice tells of a resume only when there is one: an episode never watched (second
// 0) gets no text at all, so no "Đang xem tiếp từ 00:00 ·" is shown or spoken, and what
// is spoken never ends in the separator drawn before "Xem từ đầu".
TEST(PlayerCardTexts, TheResumeNoticeSpeaksOnlyOfAResumeAndWithoutADanglingSeparator) {
    struct Case {
        qint64 second;
        bool resumes;
        const char* line;
        const char* spoken;
    };
    // Second 1 is the first that counts as a resume; zero and negative values do not. 3725 is 1
    // hour, 2 minutes and 5 seconds, and the hour is written without a leading zero.
    const Case cases[] = {
        {-5, false, "", ""},
        {0, false, "", ""},
        {1, true, "Đang xem tiếp từ 00:01 ·", "Đang xem tiếp từ 00:01"},
        {90, true, "Đang xem tiếp từ 01:30 ·", "Đang xem tiếp từ 01:30"},
        {3725, true, "Đang xem tiếp từ 1:02:05 ·", "Đang xem tiếp từ 1:02:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        EXPECT_EQ(hasResumePoint(c.second), c.resumes);
        // The free functions and the PlayerCardTexts members are held to the same rows, so the two
        // cannot drift apart.
        EXPECT_EQ(PlayerCardTexts::hasResumePoint(c.second), c.resumes);
        EXPECT_EQ(resumeNoticeLine(c.second), QString::fromUtf8(c.line));
        EXPECT_EQ(PlayerCardTexts::resumeNoticeLine(c.second), QString::fromUtf8(c.line));
        const QString spoken = PlayerCardTexts::resumeNoticeSpoken(c.second);
        EXPECT_EQ(spoken, QString::fromUtf8(c.spoken));
        EXPECT_FALSE(spoken.endsWith(QStringLiteral("·")) || spoken.endsWith(QLatin1Char(' ')));
    }
}

TEST(PlayerCardTexts, ResumeTextPreviousEpisodeAndLevel) {
    EXPECT_EQ(resumeNoticeText(3725), QStringLiteral("Đang xem tiếp từ 1:02:05"));
    EXPECT_EQ(UpNextController::textFor(QStringLiteral("Tập 7"), 3), QStringLiteral("Tập kế: Tập 7 sau 3 giây"));

    const QList<PlayerEpisodeItem> episodes{{QStringLiteral("e1"), QStringLiteral("Tập 1")},
                                            {QStringLiteral("e2"), QStringLiteral("Tập 2")}};
    // The previous episode is the neighbour before it in list order. The first episode has none,
    // and neither has an id missing from the list.
    EXPECT_EQ(previousEpisodeIdOf(episodes, QStringLiteral("e2")), QStringLiteral("e1"));
    EXPECT_EQ(previousEpisodeIdOf(episodes, QStringLiteral("e1")), std::nullopt);
    EXPECT_EQ(previousEpisodeIdOf(episodes, QStringLiteral("e9")), std::nullopt);

    // Levels are held to the range 0 to 1 before they become a percentage, so 1.3 gives 100 and -2
    // gives 0.
    EXPECT_EQ(playerLevelPercent(1.3), 100);
    EXPECT_DOUBLE_EQ(clampedPlayerLevel(1.3), 1.0);
    EXPECT_EQ(playerLevelPercent(0.004), 0);
    EXPECT_EQ(playerLevelPercent(-2), 0);
    // Rounded to the nearest whole figure: 55.5 becomes 56 where cutting off would give 55, and
    // 0.4 above becomes 0.
    EXPECT_EQ(playerLevelPercent(0.555), 56);
    EXPECT_EQ(playerLevelAccessibleName(PlayerLevelKind::volume, 0.4), QStringLiteral("Âm lượng 40%"));
    EXPECT_EQ(playerLevelAccessibleName(PlayerLevelKind::brightness, 1.3), QStringLiteral("Độ sáng 100%"));
}

}  // namespace
