// The episode switch: another or the next episode while one plays, one switch at a time,
// a native player kept open unless the metered question is due, up-next after the
// desktop player's end, the audio track, and the native player's suggestions.
#include "watch_flow_fixture.h"

#include "core/player/desktop_player_status.h"
#include "services/player/up_next_controller.h"
#include "features/player/watch_desktop_status_follower.h"
#include "features/player/watch_episode_switch.h"
#include "platform/async/completion.h"
#include "platform/router/router.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Each page builder captures `path` by value, because the builders stay in the returned config
// after the loop variable is gone.
kx::RouterConfig episodeTestRoutes() {
    kx::RouterConfig config;
    for (const QString path : {QStringLiteral("/"), QStringLiteral("/xem"), QStringLiteral("/do-toc-do")}) {
        config.routes.push_back(kx::Route::page(path, [path](const kx::RouteState&) {
            return kx::RoutePage{QUrl(QStringLiteral("test:") + path), {}};
        }));
    }
    return config;
}

kx::Episode switchTestEpisode(const char* id) {
    kx::Episode episode;
    episode.id = QString::fromUtf8(id);
    episode.title = QStringLiteral("Tập ") + episode.id;
    return episode;
}

// Plays the part of the screen: the fields are the state a switch may ask about, and each action
// it requests is written to `log` in order. The tests compare whole logs, so an extra or reordered
// action fails too.
class WatchEpisodeSwitchTest : public watchtest::WatchFlowTest {
protected:
    void SetUp() override {
        WatchFlowTest::SetUp();
        upNext = std::make_unique<kx::UpNextController>(clock);  // on the fixture's clock, made in SetUp
        router.go(QStringLiteral("/"));
        router.push(QStringLiteral("/xem"));
    }

    // A static coroutine taking the fixture as a parameter keeps that pointer in its own frame,
    // which a capturing lambda coroutine would not do. `askHold` is copied to a local so the
    // completion stays alive while it is awaited. `meteredDue` is read only after the hold.
    static QCoro::Task<bool> askDue(WatchEpisodeSwitchTest* test) {
        ++test->askDueCount;
        if (auto hold = test->askHold)
            co_await *hold;
        co_return test->meteredDue;
    }
    // The outcome is decided after the hold, so a test can change `startPlays` or `startFails`
    // while the start is pending. A start that throws never sets `playing`, which the start hook
    // has already cleared.
    static QCoro::Task<> starting(WatchEpisodeSwitchTest* test) {
        if (auto hold = test->startHold)
            co_await *hold;
        if (test->startFails)
            throw std::runtime_error("start broke");
        test->playing = test->startPlays;
    }

    // The hooks read the fixture's fields at each call, so a test can change them after building
    // the switch. They capture `this`, so a switch must not call them after the fixture is gone.
    kx::WatchEpisodeSwitch::Hooks hooks() {
        kx::WatchEpisodeSwitch::Hooks h;
        h.mounted = [this] { return mounted; };
        h.session = [this] { return session; };
        h.engine = [this] { return playingEngine(); };
        h.desktopEngine = [this] { return playingDesktop(); };
        // Hands over the fixture's reference and leaves `session` null, so the session hook then
        // answers null. A test that inspects the session after a take must hold its own copy.
        h.takeSession = [this] {
            log << QStringLiteral("take");
            return std::exchange(session, nullptr);
        };
        h.playing = [this] { return playing; };
        h.meteredBusy = [this] { return meteredBusy; };
        h.meteredAskDue = [this] { return askDue(this); };
        // The current episode counts as no other episode: with e1 current, asking for e1 gives
        // nothing and asking for e2 gives e2.
        h.otherEpisode = [this](const QString& id) -> std::optional<kx::Episode> {
            for (const kx::Episode& episode : episodes) {
                if (episode.id == id && id != currentId)
                    return episode;
            }
            return std::nullopt;
        };
        // The bound `i + 1 < size` keeps the lookup inside the list. With e3 current the loop ends
        // without a match, so the last episode has no next, and neither has an empty list.
        h.nextEpisode = [this]() -> std::optional<kx::Episode> {
            for (qsizetype i = 0; i + 1 < episodes.size(); ++i) {
                if (episodes[i].id == currentId)
                    return episodes[i + 1];
            }
            return std::nullopt;
        };
        // Moves the current id at once, so a later next-episode lookup starts from the chosen one.
        h.chooseEpisode = [this](const QString& id) {
            currentId = id;
            log << QStringLiteral("choose:") + id;
        };
        // Logged as source, resume position and metered choice, with "-" for a value not given: no
        // source, resume at 140 and no question reads "start:-@140:skip".
        h.start = [this](std::optional<QString> sourceId, std::optional<double> resumeAt, bool skipMetered) {
            log << QStringLiteral("start:%1@%2:%3")
                       .arg(sourceId.value_or(QStringLiteral("-")),
                            resumeAt ? QString::number(*resumeAt) : QStringLiteral("-"),
                            skipMetered ? QStringLiteral("skip") : QStringLiteral("ask"));
            // Cleared before the start runs, so a held or broken start counts as not playing. Only
            // a start that finishes can set it again.
            playing = false;
            return starting(this);
        };
        h.autoplayNext = [this] { return autoplay; };
        h.audioPreference = [] { return kx::AudioPreference::dub; };
        // The follower and the up-next controller belong to the fixture, so what they remember
        // carries over when a test builds a new switch.
        h.statusFollower = [this] { return &follower; };
        h.upNext = [this] { return upNext.get(); };
        h.router = [this] { return &router; };
        h.offerDownloadThenExit = [this] {
            log << QStringLiteral("download");
            return watchtest::flowDone();
        };
        h.showSnack = [this](const QString& text, int) { log << QStringLiteral("say:") + text; };
        return h;
    }

    // Copies the desktop's current status and changes only the state, so the request of the
    // episode it opened stays in it.
    kx::DesktopPlayerStatus endedStatus() const {
        kx::DesktopPlayerStatus status = desktop->status();
        status.state = kx::PlayerState::ended;
        return status;
    }

    QList<kx::Episode> episodes{switchTestEpisode("e1"), switchTestEpisode("e2"), switchTestEpisode("e3")};
    QString currentId = QStringLiteral("e1");
    bool playing = true;
    bool startPlays = true;  // what a start comes to
    bool startFails = false;
    bool meteredDue = false;
    bool meteredBusy = false;
    bool autoplay = true;
    int askDueCount = 0;
    std::shared_ptr<kx::Completion> startHold;  // a start runs until completed
    std::shared_ptr<kx::Completion> askHold;    // the metered check runs until completed
    kx::WatchDesktopStatusFollower follower;
    std::unique_ptr<kx::UpNextController> upNext;
    kx::Router router{episodeTestRoutes()};
};

TEST_F(WatchEpisodeSwitchTest, TheDesktopPlayerStartsThePickedEpisodeWithoutAsking) {
    playOn(true);
    kx::WatchEpisodeSwitch episodeSwitch(hooks());
    episodeSwitch.onEpisodeRequested(QStringLiteral("e2"));
    ASSERT_TRUE(kxtest::runUntil([&] { return !episodeSwitch.switching(); }));
    // "ask" means the start is told not to skip the metered question. The switch itself neither
    // runs the metered check nor calls the desktop engine.
    EXPECT_EQ(log, (QStringList{"choose:e2", "start:-@-:ask"}));
    EXPECT_EQ(askDueCount, 0);
    EXPECT_TRUE(desktop->calls.isEmpty()) << desktop->calls.join(' ').toStdString();
}

TEST_F(WatchEpisodeSwitchTest, ANativePlayerStaysOpenUnlessTheMeteredQuestionIsDue) {
    struct Case {
        const char* name;
        bool due;
        QStringList log;
        bool closes;
    };
    const QList<Case> cases{
        {"no question due", false, {"choose:e2", "start:-@-:skip"}, false},
        {"question due", true, {"choose:e2", "take", "start:-@-:ask"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Disposes the session left by the previous case before starting a new one, so each case
        // begins with a fresh session at 250.
        playOn(false, 250);
        log.clear();
        currentId = QStringLiteral("e1");
        meteredDue = c.due;
        // Keeps the session reachable after the take hook has emptied the fixture's field, so its
        // active state can still be checked.
        const std::shared_ptr<kx::PlaybackSession> playingSession = session;
        kx::WatchEpisodeSwitch episodeSwitch(hooks());
        kxtest::await(episodeSwitch.playEpisode(episodes.at(1)));
        // When nothing is due, the new start skips the question because the check was already
        // made, and the session stays. When it is due, the session is taken and closed before the
        // start, and closing reports position 250.
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(engine->calls.contains("stop"), c.closes) << engine->calls.join(' ').toStdString();
        EXPECT_EQ(playingSession->isActive(), !c.closes);
        if (c.closes)
            EXPECT_EQ(lastReportedPosition(), 250);
        EXPECT_FALSE(episodeSwitch.switching());
    }
}

TEST_F(WatchEpisodeSwitchTest, ANativePlayerKeptOpenStopsWhenTheNewStartDoesNotPlay) {
    for (const bool plays : {true, false}) {
        SCOPED_TRACE(plays ? "plays" : "does not play");
        playOn(false);
        currentId = QStringLiteral("e1");
        startPlays = plays;
        kx::WatchEpisodeSwitch episodeSwitch(hooks());
        kxtest::await(episodeSwitch.playEpisode(episodes.at(1)));
        kxtest::runFor(20);
        // The old player was kept open for the new start to take over. If that start ends without
        // playing, the switch has to stop the player itself.
        EXPECT_EQ(engine->calls.contains("stop"), !plays) << engine->calls.join(' ').toStdString();
    }
}

TEST_F(WatchEpisodeSwitchTest, OnlyAnotherKnownEpisodeStartsAndOneSwitchRunsAtATime) {
    playOn(true);
    kx::WatchEpisodeSwitch episodeSwitch(hooks());
    episodeSwitch.onEpisodeRequested(QStringLiteral("e1"));  // the one that plays
    episodeSwitch.onEpisodeRequested(QStringLiteral("no-such-episode"));
    kxtest::runFor(20);
    EXPECT_TRUE(log.isEmpty());

    // Holding the start keeps the first switch running while the next requests arrive.
    startHold = kx::Completion::make();
    episodeSwitch.onEpisodeRequested(QStringLiteral("e2"));
    ASSERT_TRUE(episodeSwitch.switching());
    episodeSwitch.onEpisodeRequested(QStringLiteral("e3"));  // dropped while the first runs
    episodeSwitch.onNextEpisodeRequested(false);
    startHold->complete();
    ASSERT_TRUE(kxtest::runUntil([&] { return !episodeSwitch.switching(); }));
    // The requests for e3 and for the next episode were dropped, not queued: once the hold
    // completes, the log still shows one switch and e2 stays current.
    EXPECT_EQ(log, (QStringList{"choose:e2", "start:-@-:ask"}));
    EXPECT_EQ(currentId, "e2");
}

TEST_F(WatchEpisodeSwitchTest, AStartThatBreaksEndsTheSwitch) {
    playOn(true);
    startFails = true;
    kx::WatchEpisodeSwitch episodeSwitch(hooks());
    // The exception reaches the caller through the awaited task, and the switching flag must be
    // cleared on that path too. If it stayed set, the switch to e3 below would be dropped as a
    // second one.
    EXPECT_THROW(kxtest::await(episodeSwitch.playEpisode(episodes.at(1))), std::runtime_error);
    EXPECT_FALSE(episodeSwitch.switching());
    startFails = false;
    kxtest::await(episodeSwitch.playEpisode(episodes.at(2)));
    EXPECT_EQ(currentId, "e3");
}

TEST_F(WatchEpisodeSwitchTest, NothingSwitchesOnceTheScreenWent) {
    playOn(false);
    mounted = false;
    kx::WatchEpisodeSwitch episodeSwitch(hooks());
    // With the screen gone from the outset, all three entry points must return without choosing or
    // starting anything.
    episodeSwitch.onEpisodeRequested(QStringLiteral("e2"));
    episodeSwitch.onNextEpisodeRequested(false);
    kxtest::await(episodeSwitch.playEpisode(episodes.at(1)));
    // Gone while checking whether the question is due.
    mounted = true;
    // The native engine is needed here, since only that path runs the metered check. The call goes
    // as far as the hold, the screen goes away, and the switch must look at `mounted` again when
    // it resumes. The empty log shows that the episode is chosen only after the check.
    askHold = kx::Completion::make();
    auto switching = episodeSwitch.playEpisode(episodes.at(1));
    mounted = false;
    askHold->complete();
    kxtest::await(std::move(switching));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(episodeSwitch.switching());
}

TEST_F(WatchEpisodeSwitchTest, TheNextEpisodeFollowsTheAutoplaySettingOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool automatic;
        bool autoplay;
        const char* current;
        bool starts;
        bool told;  // moving on by itself is told; a next episode asked for is not
    };
    const Case cases[] = {
        {"automatic with autoplay", true, true, "e1", true, true},
        {"automatic without autoplay", true, false, "e1", false, false},
        {"asked for without autoplay", false, false, "e1", true, false},
        {"after the last episode", false, true, "e3", false, false},
    };
    // Autoplay off blocks only the automatic move: from e1, an asked-for next still starts e2,
    // without the message. From e3 there is nothing to start in either mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playOn(true);
        log.clear();
        autoplay = c.autoplay;
        currentId = QString::fromUtf8(c.current);
        kx::WatchEpisodeSwitch episodeSwitch(hooks());
        episodeSwitch.onNextEpisodeRequested(c.automatic);
        kxtest::runFor(20);
        QStringList expected;
        if (c.told)
            expected << "say:Tự động phát tập kế: Tập e2";
        if (c.starts)
            expected << "choose:e2" << "start:-@-:ask";
        EXPECT_EQ(log, expected);
    }
}

TEST_F(WatchEpisodeSwitchTest, TheDesktopEndCountsDownOnceThenPlaysTheNext) {
    playOn(true);
    kx::WatchEpisodeSwitch episodeSwitch(hooks());
    desktop->setStatus(endedStatus());
    episodeSwitch.onDesktopStatus();
    ASSERT_TRUE(upNext->isPending());
    EXPECT_EQ(upNext->title(), "Tập e2");
    episodeSwitch.onDesktopStatus();  // a second status while ended starts nothing more
    // The countdown lasts 5000 on the test clock: at 4000 nothing has been asked of the screen,
    // and the next 1000 sets off the message and the switch.
    clock->advance(4000);
    EXPECT_TRUE(log.isEmpty());
    clock->advance(1000);
    // `switching()` is also false before the switch begins, so waiting on it alone could end too
    // early. More than one log entry means the episode was already chosen.
    ASSERT_TRUE(kxtest::runUntil([&] { return log.size() > 1 && !episodeSwitch.switching(); }));
    EXPECT_EQ(log, (QStringList{"say:Tự động phát tập kế: Tập e2", "choose:e2", "start:-@-:ask"}));

    // Seeking back from the end cancels the countdown.
    log.clear();
    // The follower has already taken an end. Without rearming it, the next ended status would
    // start no countdown and there would be nothing to cancel.
    follower.rearmEnd();
    episodeSwitch.onDesktopStatus();
    ASSERT_TRUE(upNext->isPending());
    desktop->setState(kx::PlayerState::playing);
    episodeSwitch.onDesktopStatus();
    EXPECT_FALSE(upNext->isPending());
    // Goes past the full 5000, so a countdown that was merely hidden would still fire and show up
    // in the log.
    clock->advance(6000);
    kxtest::runFor(20);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(WatchEpisodeSwitchTest, NoCountdownWithoutAutoplayANextEpisodeOrAPlayingScreen) {
    struct Case {
        const char* name;
        bool autoplay;
        const char* current;
        bool playing;
    };
    const Case cases[] = {
        {"no autoplay", false, "e1", true},
        {"last episode", true, "e3", true},
        {"not playing", true, "e1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playOn(true);
        autoplay = c.autoplay;
        currentId = QString::fromUtf8(c.current);
        playing = c.playing;
        // The follower is shared by the cases, so it is rearmed to make sure a missing countdown
        // comes from the case's own condition and not from an end taken earlier.
        follower.rearmEnd();
        kx::WatchEpisodeSwitch episodeSwitch(hooks());
        desktop->setStatus(endedStatus());
        episodeSwitch.onDesktopStatus();
        EXPECT_FALSE(upNext->isPending());
    }
}

TEST_F(WatchEpisodeSwitchTest, TheDesktopPlayerPicksThePreferredAudioTrackOnce) {
    playOn(true);
    // Starts from the desktop's own status to keep its request, because the follower remembers its
    // pick by episode.
    kx::DesktopPlayerStatus status = desktop->status();
    kx::AudioTrackInfo original;
    original.id = QStringLiteral("1");
    original.title = QStringLiteral("Tiếng Nhật");
    kx::AudioTrackInfo dub;
    dub.id = QStringLiteral("2");
    dub.title = QStringLiteral("Thuyết minh");
    status.audioTracks = {original, dub};
    status.audioTrackId = QStringLiteral("1");
    desktop->setStatus(status);
    kx::WatchEpisodeSwitch episodeSwitch(hooks());
    episodeSwitch.onDesktopStatus();
    // The recording engine notes the selection without changing its status, so this second status
    // still says track 1 is playing. Only the follower's memory of the episode prevents a second
    // "audio:2".
    episodeSwitch.onDesktopStatus();
    kxtest::runFor(20);
    EXPECT_EQ(desktop->calls, QStringList{"audio:2"});
}

TEST_F(WatchEpisodeSwitchTest, ADownloadSuggestionClosesTheNativePlayerAtItsPositionThenOffersTheDownload) {
    // A suggestion at 0 carries no usable position, so the close reports the last known 90. One at
    // 140 takes precedence over it, and 140 is reported.
    for (const double suggestedAt : {0.0, 140.0}) {
        SCOPED_TRACE(suggestedAt);
        playOn(false, 90);
        log.clear();
        const std::shared_ptr<kx::PlaybackSession> playingSession = session;
        kx::WatchEpisodeSwitch episodeSwitch(hooks());
        kxtest::await(episodeSwitch.onSuggestion(kx::PlayerSuggestionEvent{kx::PlayerSuggestion::download, suggestedAt}));
        EXPECT_EQ(log, (QStringList{"take", "download"}));
        // Stopping must be the first thing asked of the engine. `value(0)` gives an empty string
        // when there were no calls, so the check fails instead of reading past the end.
        EXPECT_EQ(engine->calls.value(0), "stop");
        EXPECT_FALSE(playingSession->isActive());
        EXPECT_EQ(lastReportedPosition(), suggestedAt > 0 ? suggestedAt : 90);
        session = playingSession;  // disposed with the fixture
    }
}

TEST_F(WatchEpisodeSwitchTest, TheSpeedTestSuggestionComesBackToTheSamePlace) {
    playOn(false, 90);
    kx::WatchEpisodeSwitch episodeSwitch(hooks());
    const std::shared_ptr<kx::PlaybackSession> playingSession = session;
    auto suggesting = episodeSwitch.onSuggestion(kx::PlayerSuggestionEvent{kx::PlayerSuggestion::speedTest, 140});
    // The flow is now suspended on the speed test page: the session has been taken, but no start
    // is logged until that page is popped.
    ASSERT_TRUE(kxtest::runUntil([&] { return router.location() == "/do-toc-do"; }));
    EXPECT_EQ(log, QStringList{"take"});
    router.pop();
    kxtest::await(std::move(suggesting));
    // The start resumes at the suggested 140, not at the 90 last played, and skips the metered
    // question.
    EXPECT_EQ(log, (QStringList{"take", "start:-@140:skip"}));
    session = playingSession;
}

TEST_F(WatchEpisodeSwitchTest, NoSuggestionIsFollowedWhileAnotherFlowRunsOrNothingPlays) {
    struct Case {
        const char* name;
        bool meteredBusy;
        bool closed;
        bool switching;
    };
    const Case cases[] = {
        {"metered question open", true, false, false},
        {"session closed", false, true, false},
        {"switching episodes", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playOn(false);
        log.clear();
        meteredBusy = c.meteredBusy;
        // A closed session stays in the fixture's field, so the switch gets one that is not null
        // but no longer active and has to check for that.
        if (c.closed)
            kxtest::await(session->close());
        // Closing the session may itself have called the engine. Clearing here leaves only calls
        // made from now on for the stop check below.
        engine->calls.clear();
        kx::WatchEpisodeSwitch episodeSwitch(hooks());
        std::optional<QCoro::Task<>> switching;
        if (c.switching) {
            startHold = kx::Completion::make();
            switching.emplace(episodeSwitch.playEpisode(episodes.at(1)));
            ASSERT_TRUE(episodeSwitch.switching());
            // Removes the entries of the held switch itself, so an empty log afterwards proves
            // that the suggestion did nothing.
            log.clear();
        }
        kxtest::await(episodeSwitch.onSuggestion(kx::PlayerSuggestionEvent{kx::PlayerSuggestion::download, 0}));
        EXPECT_TRUE(log.isEmpty());
        EXPECT_FALSE(engine->calls.contains("stop"));
        // The held start has to finish before the local switch goes out of scope at the end of
        // this round, and the hold is dropped so that later starts do not wait on it.
        if (switching) {
            startHold->complete();
            kxtest::await(std::move(*switching));
            startHold.reset();
        }
    }
}

TEST_F(WatchEpisodeSwitchTest, ASwitchDestroyedWhileStartingTouchesNothingAfter) {
    playOn(false);
    // A native player kept open plus a start that does not play is the combination that normally
    // ends in a stop, so a stop after destruction would show here.
    startHold = kx::Completion::make();
    startPlays = false;
    auto episodeSwitch = std::make_unique<kx::WatchEpisodeSwitch>(hooks());
    auto switching = episodeSwitch->playEpisode(episodes.at(1));
    ASSERT_TRUE(episodeSwitch->switching());
    // The switch goes while its coroutine is suspended in the start. The coroutine's frame is
    // owned by `switching`, so it still resumes after the hold and must notice that the switch is
    // gone before using its members.
    episodeSwitch.reset();
    engine->calls.clear();
    startHold->complete();
    kxtest::await(std::move(switching));
    kxtest::runFor(20);
    EXPECT_FALSE(engine->calls.contains("stop")) << "a start that did not play stops nothing after the switch went";
}

}  // namespace
