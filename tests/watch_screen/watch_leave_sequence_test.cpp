// The end and leave sequence: the way back (once), the view each end shows, leaving with
// the engine stopped and the session closed, the desktop player closed, and the download
// offered instead of watching.
#include "watch_flow_fixture.h"

#include "features/player/watch_leave_sequence.h"
#include "platform/async/completion.h"
#include "platform/router/router.h"
#include "qt_printers.h"
#include "ui/nav/routes.h"

#include <gtest/gtest.h>

namespace {

// Used both for the title page's route and for the alias hook, so an exit with no page to go back
// to lands on a registered route.
const QString leaveTestAlias = QStringLiteral("mot-phim");

kx::RouterConfig leaveTestRoutes() {
    kx::RouterConfig config;
    for (const QString path : {QStringLiteral("/"), QStringLiteral("/xem"), kx::Routes::movie(leaveTestAlias)}) {
        // The builder is stored in the route and may run after the loop, so it takes the path by
        // value; a reference would dangle.
        config.routes.push_back(kx::Route::page(path, [path](const kx::RouteState&) {
            return kx::RoutePage{QUrl(QStringLiteral("test:") + path), {}};
        }));
    }
    return config;
}

// An engine whose stop fails.
class StopRefusingEngine : public kxtest::RecordingEngine {
public:
    // The co_return is never reached, but it makes this a coroutine: the exception is kept in the
    // returned task and thrown where that is awaited, not at the call. The call is logged first so
    // a test can count it.
    QCoro::Task<> stop(std::optional<QString>) override {
        calls.append(QStringLiteral("stop"));
        throw std::runtime_error("the engine would not stop");
        co_return;
    }
};

class WatchLeaveSequenceTest : public watchtest::WatchFlowTest {
protected:
    void SetUp() override {
        WatchFlowTest::SetUp();
        // The push leaves "/" underneath "/xem", so an exit has a page to pop to, and exited() can
        // tell that pop from the title page a one-page stack leads to.
        router.go(QStringLiteral("/"));
        router.push(QStringLiteral("/xem"));
    }

    // A coroutine, so a failing offer surfaces in its task and not in the hook. Without a hold it
    // finishes at once; with one it waits on its own shared copy, so resetting the field can't
    // free the completion under the waiter.
    static QCoro::Task<> offering(WatchLeaveSequenceTest* test) {
        if (auto hold = test->hold)
            co_await *hold;
        if (test->offerFails)
            throw std::runtime_error("no download prompt");
    }

    // The hooks read the fixture's fields when they are called, not when they are built, so a test
    // can unmount the screen or take the session away while a sequence is already at work. What
    // would be shown goes to the log as short words, in call order.
    kx::WatchLeaveSequence::Hooks hooks() {
        kx::WatchLeaveSequence::Hooks h;
        h.mounted = [this] { return mounted; };
        // Hiding the session here leaves the fixture's own pointer in place, so a test can still
        // inspect it.
        h.session = [this] { return withSession ? session : nullptr; };
        h.engine = [this] { return playingEngine(); };
        h.desktop = [this] { return playingDesktop() != nullptr; };
        h.inSharedHost = [this] { return shared; };
        h.fullscreen = [this] { return fullscreen; };
        h.showStopped = [this] { log << QStringLiteral("stopped"); };
        h.showVip = [this](kx::PlayStartVipRequired vip) { log << QStringLiteral("vip:") + vip.message; };
        h.fail = [this](QString code, QString message, bool retryable) {
            // The log gets only the code and the retry flag; the message is kept apart and
            // compared on its own.
            log << QStringLiteral("failed:%1:%2").arg(code, retryable ? QStringLiteral("retry") : QStringLiteral("final"));
            failedMessage = message;
        };
        h.clearSharedPlayer = [this] { log << QStringLiteral("clear shared"); };
        h.exitSharedFullscreen = [this] { log << QStringLiteral("exit full screen"); };
        h.router = [this] { return &router; };
        h.alias = [] { return leaveTestAlias; };
        h.hasEpisode = [this] { return hasEpisode; };
        h.offerDownload = [this] {
            // Logged before the offer starts, so an offer that fails or stays open still counts as
            // made.
            log << QStringLiteral("offer");
            return offering(this);
        };
        return h;
    }

    // True for the way back only: leaving by the title page ends at another location.
    bool exited() const { return router.location() == "/"; }

    kx::Router router{leaveTestRoutes()};
    bool withSession = true;
    bool shared = false;
    bool fullscreen = false;
    bool hasEpisode = true;
    bool offerFails = false;
    std::shared_ptr<kx::Completion> hold;  // the download offer stays open until completed
    QString failedMessage;
};

TEST_F(WatchLeaveSequenceTest, TheRouteCopyGoesBackOnceAndElseToTheTitlePage) {
    kx::WatchLeaveSequence sequence(hooks());
    sequence.exit();
    EXPECT_EQ(router.location(), "/");

    // Once only: a second way out while the first one runs goes nowhere.
    router.push(QStringLiteral("/xem"));
    sequence.exit();
    EXPECT_EQ(router.location(), "/xem");

    // Allowed again, and with no page to go back to: the title's page.
    sequence.allowExitAgain();
    // Unlike push(), go() leaves nothing underneath to pop; the assertion below confirms that
    // before the fallback is tried.
    router.go(QStringLiteral("/xem"));
    ASSERT_FALSE(router.canPop());
    sequence.exit();
    EXPECT_EQ(router.location(), kx::Routes::movie(leaveTestAlias));
    // The route copy must not touch the shared player or its full screen; either would have
    // logged.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(WatchLeaveSequenceTest, TheSharedCopyClearsTheSharedPlayerAndAGoneScreenDoesNothing) {
    {
        shared = true;
        kx::WatchLeaveSequence sequence(hooks());
        sequence.exit();
        // The second call adds no second entry: the once-only rule holds for the shared copy as
        // well, and the route is left alone.
        sequence.exit();
        EXPECT_EQ(log, QStringList{"clear shared"});
        EXPECT_EQ(router.location(), "/xem");
    }
    log.clear();
    shared = false;
    mounted = false;
    // One sequence serves both calls, so an exit refused while unmounted would show up below if it
    // had spent the single way out.
    kx::WatchLeaveSequence sequence(hooks());
    sequence.exit();
    EXPECT_EQ(router.location(), "/xem");
    // Not used up while the screen was gone.
    mounted = true;
    sequence.exit();
    EXPECT_TRUE(exited());
}

TEST_F(WatchLeaveSequenceTest, EachEndShowsItsView) {
    struct Case {
        kx::SessionEndReason reason;
        QStringList log;
        bool exits;
    };
    // A closed session is the one end here that leaves; the other three stay on "/xem" and put up
    // a view. A plain failure is offered with a retry.
    const QList<Case> cases{
        {kx::SessionEndReason::closed, {}, true},
        {kx::SessionEndReason::takenOver, {"stopped"}, false},
        {kx::SessionEndReason::vipRequired, {"vip:Gói VIP đã hết hạn nên phim đã dừng."}, false},
        {kx::SessionEndReason::failed, {"failed:PLAYBACK:retry"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reason));
        // The closed case pops to "/", so the stack is rebuilt for each reason.
        router.go(QStringLiteral("/"));
        router.push(QStringLiteral("/xem"));
        log.clear();
        kx::WatchLeaveSequence sequence(hooks());
        sequence.showEnd(c.reason);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(exited(), c.exits);
    }
    EXPECT_EQ(failedMessage, kx::playbackLinksFailedMessage);
}

TEST_F(WatchLeaveSequenceTest, LeavingStopsTheEngineAndClosesTheSessionWithItsPositionFirst) {
    playOn(false, 312);
    kx::WatchLeaveSequence sequence(hooks());
    bool closedBeforeLeaving = false;
    // Samples the session at the moment the route changes, which the checks after leave() can't
    // do. The flag starts false, so a leave that changed no route, or changed it before the close,
    // fails.
    QObject::connect(&router, &kx::Router::locationChanged, &router,
                     [&] { closedBeforeLeaving = !session->isActive(); });
    kxtest::await(sequence.leave());
    // value(0) gives an empty string for an empty list, so a missing stop is a failed check and
    // not a crash.
    EXPECT_EQ(engine->calls.value(0), "stop");
    EXPECT_FALSE(session->isActive());
    // 312 is the position given to playOn() above; the last report must carry it even though the
    // engine is stopped on the way out.
    EXPECT_EQ(lastReportedPosition(), 312);
    EXPECT_TRUE(exited());
    EXPECT_TRUE(closedBeforeLeaving);
}

TEST_F(WatchLeaveSequenceTest, AnEngineThatWillNotStopStillLetsTheSessionCloseAndTheScreenLeave) {
    auto refusing = std::make_unique<StopRefusingEngine>();
    // Swapped in before playOn(), so that playback starts with the refusing engine. The await
    // below would rethrow, so it also shows that leave() absorbs the failure.
    engine = std::move(refusing);
    playOn(false);
    kx::WatchLeaveSequence sequence(hooks());
    kxtest::await(sequence.leave());
    EXPECT_EQ(engine->calls, QStringList{"stop"});
    EXPECT_FALSE(session->isActive());
    EXPECT_TRUE(exited());
}

TEST_F(WatchLeaveSequenceTest, WithoutAPlayingSessionLeavingOnlyLeaves) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed session" : "no session");
        router.go(QStringLiteral("/"));
        router.push(QStringLiteral("/xem"));
        playOn(false);
        // The first pass hides the session from the hook, the second hands over one that is
        // already closed; neither may lead to another stop.
        withSession = closed;
        if (closed)
            kxtest::await(session->close());
        // Starting and closing may have left calls behind; just what leave() does should count.
        engine->calls.clear();
        kx::WatchLeaveSequence sequence(hooks());
        kxtest::await(sequence.leave());
        EXPECT_TRUE(engine->calls.isEmpty()) << engine->calls.join(' ').toStdString();
        EXPECT_TRUE(exited());
    }
}

TEST_F(WatchLeaveSequenceTest, BackInTheSharedCopysFullScreenOnlyLeavesFullScreen) {
    struct Case {
        const char* name;
        bool shared;
        bool fullscreen;
        QStringList log;
        bool closes;
    };
    // Full screen matters only together with the shared copy: there back() just leaves it and the
    // session stays active. The route copy closes and exits even with fullscreen set.
    const QList<Case> cases{
        {"shared, full screen", true, true, {"exit full screen"}, false},
        {"shared, inline", true, false, {"clear shared"}, true},
        {"route copy", false, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        router.go(QStringLiteral("/"));
        router.push(QStringLiteral("/xem"));
        playOn(false);
        log.clear();
        shared = c.shared;
        fullscreen = c.fullscreen;
        kx::WatchLeaveSequence sequence(hooks());
        // back() is not awaited here, so the test polls for the close instead.
        sequence.back();
        if (c.closes) {
            ASSERT_TRUE(kxtest::runUntil([&] { return !session->isActive(); }));
            // What follows the session's close may come a few turns of the loop later on a
            // loaded machine: wait for it, then a little for anything that should not come.
            kxtest::runUntil([&] { return log == c.log; });
            kxtest::runFor(20);
        }
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(session->isActive(), !c.closes);
        // A shared copy that closes doesn't move the route: for "shared, inline" the session ends
        // and the log has "clear shared", yet exited() stays false.
        EXPECT_EQ(exited(), c.closes && !c.shared);
    }
}

TEST_F(WatchLeaveSequenceTest, AnEndShowsOnlyWhileTheSessionIsTheScreensAndWhereThePlayerShowsNone) {
    struct Case {
        const char* name;
        bool onDesktop;
        bool shared;
        bool fullscreen;
        bool stillOurs;
        bool mounted;
        QStringList log;
        bool exits;
    };
    // These ends are all plain closes. A native player's end leaves the screen, a desktop player
    // keeps its own message, and the shared copy is cleared only when it is not in full screen.
    const QList<Case> cases{
        {"native player", false, false, false, true, true, {}, true},
        {"desktop player keeps its message", true, false, false, true, true, {}, false},
        {"shared inline frame", true, true, false, true, true, {"clear shared"}, false},
        {"shared full screen", true, true, true, true, true, {}, false},
        {"another session by now", false, false, false, false, true, {}, false},
        {"screen gone", false, false, false, true, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        router.go(QStringLiteral("/"));
        router.push(QStringLiteral("/xem"));
        playOn(c.onDesktop);
        log.clear();
        shared = c.shared;
        fullscreen = c.fullscreen;
        // Put back first, since an earlier case may have cleared them and followEnd() should start
        // on a mounted screen that owns the session.
        withSession = true;
        mounted = true;
        kx::WatchLeaveSequence sequence(hooks());
        auto following = sequence.followEnd(session);
        // Changed after the following has begun and before the close, so the case tests the state
        // of the screen when the end arrives. The close must also come before the await on
        // following, which waits for that end.
        withSession = c.stillOurs;
        mounted = c.mounted;
        kxtest::await(session->close());
        kxtest::await(std::move(following));
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(exited(), c.exits);
    }
}

TEST_F(WatchLeaveSequenceTest, TheEndFollowedDoesNotKeepTheSessionAlive) {
    playOn(false);
    kx::WatchLeaveSequence sequence(hooks());
    auto following = sequence.followEnd(session);
    const std::weak_ptr<kx::PlaybackSession> weak = session;
    // Drops the fixture's reference while the following is still pending; a strong pointer held by
    // the waiting coroutine would keep weak from expiring.
    session.reset();
    kxtest::runFor(20);
    EXPECT_TRUE(weak.expired());
}

TEST_F(WatchLeaveSequenceTest, ClosingTheDesktopPlayerClosesTheSessionAndShowsHowItEnded) {
    playOn(true);
    {
        kx::WatchLeaveSequence sequence(hooks());
        // The session is still active here, so afterDesktopPlayer() has to close it itself before
        // the screen leaves.
        kxtest::await(sequence.afterDesktopPlayer());
        EXPECT_FALSE(session->isActive());
        EXPECT_TRUE(exited());
    }
    // Taken over before the player closed: the stopped view.
    router.push(QStringLiteral("/xem"));
    playOn(true);
    ASSERT_TRUE(session->onPlayTakenOver(QStringLiteral("row-self"), QStringLiteral("row-other"),
                                         QStringLiteral("row-self")));
    // The takeover must have ended the session first, so that afterDesktopPlayer() finds an end to
    // show and not a play to close.
    ASSERT_TRUE(kxtest::runUntil([&] { return !session->isActive(); }));
    {
        kx::WatchLeaveSequence sequence(hooks());
        kxtest::await(sequence.afterDesktopPlayer());
        EXPECT_EQ(log, QStringList{"stopped"});
        EXPECT_FALSE(exited());
    }
    // Without a session there is nothing to wait for.
    withSession = false;
    kx::WatchLeaveSequence sequence(hooks());
    kxtest::await(sequence.afterDesktopPlayer());
    // The stopped view kept the screen on "/xem", so reaching "/" now is the work of this last
    // call.
    EXPECT_TRUE(exited());
}

TEST_F(WatchLeaveSequenceTest, TheDownloadIsOfferedWhenThereIsAnEpisodeAndTheScreenLeavesAnyway) {
    struct Case {
        const char* name;
        bool hasEpisode;
        bool fails;
        bool mounted;
        QStringList log;
        bool exits;
    };
    // A missing episode or a failing offer must not trap the user on the screen: both still exit.
    // Once the screen is gone, neither the offer nor the exit happens.
    const QList<Case> cases{
        {"offered", true, false, true, {"offer"}, true},
        {"no episode", false, false, true, {}, true},
        {"offer fails", true, true, true, {"offer"}, true},
        {"screen gone", true, false, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        router.go(QStringLiteral("/"));
        router.push(QStringLiteral("/xem"));
        log.clear();
        hasEpisode = c.hasEpisode;
        offerFails = c.fails;
        mounted = c.mounted;
        kx::WatchLeaveSequence sequence(hooks());
        kxtest::await(sequence.downloadThenExit());
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(exited(), c.exits);
    }
}

TEST_F(WatchLeaveSequenceTest, TheDownloadFromThePlayerPausesOffersAndStays) {
    struct Case {
        const char* name;
        bool hasEpisode;
        bool fails;
        QStringList engineCalls;
        QStringList log;
    };
    // The pause belongs to the offer: without an episode neither happens and playback isn't
    // disturbed. After a failing offer the engine stays paused, with no resume among its calls.
    const QList<Case> cases{
        {"offered", true, false, {"pause"}, {"offer"}},
        {"offer fails", true, true, {"pause"}, {"offer"}},
        {"no episode", false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playOn(false);
        log.clear();
        hasEpisode = c.hasEpisode;
        offerFails = c.fails;
        kx::WatchLeaveSequence sequence(hooks());
        kxtest::await(sequence.downloadFromPlayer());
        EXPECT_EQ(engine->calls, c.engineCalls);
        EXPECT_EQ(log, c.log);
        EXPECT_TRUE(session->isActive());
        EXPECT_FALSE(exited());
    }
}

TEST_F(WatchLeaveSequenceTest, ASequenceDestroyedWhileTheDownloadIsOfferedLeavesNothingBehind) {
    hold = kx::Completion::make();
    auto sequence = std::make_unique<kx::WatchLeaveSequence>(hooks());
    auto offeringThenExit = sequence->downloadThenExit();
    // No turn of the event loop has run yet: the offer is reached inside the call itself, and the
    // coroutine is now parked on hold.
    ASSERT_EQ(log, QStringList{"offer"});
    // Destroyed while its coroutine is waiting. Completing hold resumes that coroutine, which must
    // then finish without an error and without leaving the screen.
    sequence.reset();
    hold->complete();
    kxtest::await(std::move(offeringThenExit));
    EXPECT_FALSE(exited());
}

}  // namespace
