// The watch screen: its start against the stand-in service's catalogue and play answers,
// the outcomes it shows, leaving, overlapping starts, the shared copy's restart rules,
// and the recent-bandwidth and VIP texts.
#include "watch_screen_fixture.h"

#include "control_geometry.h"
#include "core/netquality/speed_history.h"
#include "features/player/shared_player_frame.h"
#include "services/player/shared_player_providers.h"
#include "services/player/win_player_screen.h"

using kxtest::runUntil;
using namespace watchtest;

namespace {

TEST_F(WatchScreenTest, AGrantedStartPlaysThePickedSource) {
    const kx::MovieDetail movie = detail();
    ASSERT_FALSE(movie.episodes.isEmpty());
    const kx::Episode episode = movie.episodes.first();
    // Without a trailing count, a scripted answer serves repeated requests; with one, as in the
    // refusals further down, it is used up after that many.
    service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"), 42)));

    kx::WatchScreenState& screen = open(episode.id);
    ASSERT_TRUE(settles(screen));
    EXPECT_EQ(screen.phaseName(), "playing");
    EXPECT_EQ(screen.backdropText(), "Đang phát trong trình phát");
    // The prompt is called although the fake network is ethernet and not metered; its default
    // answer is what lets this start go on.
    EXPECT_EQ(prompt->asked, 1);
    const auto plays = service->requestsTo(watchTestPlayPath);
    // An ASSERT, because first() on an empty list is not allowed; the same goes for the session
    // check below, whose pointer the next lines follow.
    ASSERT_EQ(plays.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(plays.first().body).object().value("episodeId").toString(), episode.id);
    ASSERT_TRUE(screen.session() && screen.session()->grant());
    EXPECT_EQ(screen.session()->target().title, movie.card.title);
    EXPECT_EQ(screen.session()->target().episodes.size(), movie.episodes.size());
}

// The three cases share one service and one request log, and each opens a screen of its own.
TEST_F(WatchScreenTest, StartFailuresShowTheirErrorView) {
    const kx::MovieDetail movie = detail();
    {
        SCOPED_TRACE("no episode in the route");
        kx::WatchScreenState& screen = open(QString());
        ASSERT_TRUE(settles(screen));
        EXPECT_EQ(screen.phaseName(), "failed");
        EXPECT_EQ(screen.errorTitle(), "Không tìm thấy tập phim");
        EXPECT_EQ(screen.errorMessage(), "Tập này không còn trong phim.");
        EXPECT_FALSE(screen.retryable());
        // This case has to come first: the log keeps the requests of the whole test, so after any
        // start that reached the service this check would fail.
        EXPECT_TRUE(service->requestsTo(watchTestPlayPath).isEmpty());
    }
    {
        SCOPED_TRACE("the service refuses the start");
        service->script("POST", watchTestPlayPath,
                        devservice::DevReply::error(409, QStringLiteral("SOURCE_GONE"), QStringLiteral("Bản phát đã gỡ.")), 1);
        kx::WatchScreenState& screen = open(movie.episodes.first().id);
        ASSERT_TRUE(settles(screen));
        EXPECT_EQ(screen.phaseName(), "failed");
        EXPECT_EQ(screen.errorCode(), "SOURCE_GONE");
        EXPECT_EQ(screen.errorMessage(), "Bản phát đã gỡ.");
        EXPECT_TRUE(screen.retryable());
    }
    {
        SCOPED_TRACE("a step of the start breaks: an error with retry, not loading for ever");
        *settingsBreak = true;
        kx::WatchScreenState& screen = open(movie.episodes.first().id);
        ASSERT_TRUE(settles(screen));
        EXPECT_EQ(screen.phaseName(), "failed");
        EXPECT_EQ(screen.errorMessage(), "Có lỗi xảy ra, thử lại sau.");
        EXPECT_TRUE(screen.retryable());
        *settingsBreak = false;
        // The single refusal above is used up, so the retry needs an answer of its own.
        service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"))));
        screen.retry();
        // Waits for the phase by name: settles() only asks that the phase is not loading, so the
        // old failure could satisfy it.
        EXPECT_TRUE(runUntil([&] { return screen.phaseName() == "playing"; })) << screen.phaseName().toStdString();
    }
}

TEST_F(WatchScreenTest, TheTitleThatCannotBeReadShowsANetworkErrorWithRetry) {
    // Goes offline before anything is loaded, and detail() is not called here, so the title cannot
    // come from an earlier read.
    goOffline();
    kx::WatchScreenState& screen = open(QStringLiteral("e1"));
    ASSERT_TRUE(settles(screen));
    EXPECT_EQ(screen.phaseName(), "failed");
    EXPECT_TRUE(screen.networkError()) << screen.errorCode().toStdString();
    EXPECT_EQ(screen.errorTitle(), "Không kết nối được máy chủ");
    EXPECT_TRUE(screen.retryable());
    EXPECT_EQ(screen.retryLabel(), "Thử lại");
}

TEST_F(WatchScreenTest, VipRequiredShowsTheVipViewWithTheExpiry) {
    const kx::MovieDetail movie = detail();
    service->script("POST", watchTestPlayPath,
                    devservice::DevReply::error(403, QStringLiteral("VIP_REQUIRED"), QStringLiteral("Tập này cần VIP."),
                                                QJsonObject{{"vipExpiresAt", "2026-03-04T20:00:00Z"}}));
    kx::WatchScreenState& screen = open(movie.episodes.first().id);
    ASSERT_TRUE(settles(screen));
    EXPECT_EQ(screen.phaseName(), "vip");
    EXPECT_EQ(screen.vipTitle(), "Cần gói VIP để xem phim");
    // Only the start of the text is compared because the day depends on the time zone of the
    // machine: 20:00 UTC on 4 March is still the 4th in London but already the 5th in Hanoi.
    EXPECT_TRUE(screen.vipMessage().startsWith("Tập này cần VIP. VIP hết hạn ngày ")) << screen.vipMessage().toStdString();
}

// The three cases share one engine whose list of opened files is never cleared, so each check
// covers the cases before it as well.
TEST_F(WatchScreenTest, MeteredAnswersDecideWhatHappens) {
    const kx::MovieDetail movie = detail();
    const QString episodeId = movie.episodes.first().id;
    // The grant resumes at 300, so an opening at 0 in the last case can only come from the
    // prompt's answer.
    service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"), 300)));
    {
        SCOPED_TRACE("dismissed: the screen exits without opening");
        prompt->answer = std::nullopt;
        kx::WatchScreenState& screen = open(episodeId);
        // A dismissed start leaves the phase at loading, so settles() would never succeed; the
        // handled count is what tells that the start came to its end.
        ASSERT_TRUE(runUntil([&] { return screen.handledCount() == 1; }));
        EXPECT_EQ(screen.phaseName(), "loading");
        EXPECT_TRUE(engine->opened.isEmpty());
    }
    {
        SCOPED_TRACE("later: the download is offered, then the screen exits");
        prompt->answer = kx::MeteredDecision{kx::MeteredChoice::later, false};
        kx::WatchScreenState& screen = open(episodeId);
        ASSERT_TRUE(runUntil([&] { return prompt->downloads == 1; }));
        EXPECT_TRUE(engine->opened.isEmpty());
        // Read without a further wait: once the download count is seen, the start has already been
        // counted as handled.
        EXPECT_EQ(screen.handledCount(), 1);
    }
    {
        SCOPED_TRACE("watch from the start: the grant opens at 0");
        prompt->answer = kx::MeteredDecision{kx::MeteredChoice::watch, true};
        kx::WatchScreenState& screen = open(episodeId);
        ASSERT_TRUE(settles(screen));
        EXPECT_EQ(screen.phaseName(), "playing");
        // Exactly one opening over the whole test, which also shows that the two earlier cases
        // opened nothing late.
        ASSERT_EQ(engine->opened.size(), 1);
        EXPECT_EQ(engine->opened.first().resumeSec, 0);
    }
}

// Two starts overlap on one screen. The test checks that the older session is ended or freed, and
// that its late answer changes neither the phase nor the handled count.
TEST_F(WatchScreenTest, ANewerStartDisposesTheOlderSessionAndHandlesOnce) {
    const kx::MovieDetail movie = detail();
    devservice::DevReply slow = devservice::DevReply::json(grantFor(QStringLiteral("s1")));
    // Holds the first play answer back for 300 ms, so that retry() comes while the first start is
    // still under way.
    slow.delayMs = 300;
    service->script("POST", watchTestPlayPath, slow);
    kx::WatchScreenState& screen = open(movie.episodes.first().id);
    ASSERT_TRUE(runUntil([&] { return screen.session() != nullptr; }));
    // A weak pointer, so that the test does not itself keep the old session alive; a shared one
    // would make expired() impossible.
    const std::weak_ptr<kx::PlaybackSession> first = screen.session();
    screen.retry();
    ASSERT_TRUE(settles(screen));
    // Either outcome will do: the session is already freed, or something still holds it but it has
    // an end reason.
    EXPECT_TRUE(runUntil([&] { return first.expired() || first.lock()->endReason().has_value(); }));
    EXPECT_NE(screen.session(), first.lock());
    // Longer than the 300 ms delay, so the answer to the first request has had time to arrive.
    // Only then does a handled count of 1 show that the older start was ignored.
    kxtest::runFor(400);
    EXPECT_EQ(screen.handledCount(), 1);
    EXPECT_EQ(screen.phaseName(), "playing");
}

TEST_F(WatchScreenTest, TooManyStreamsAsksAboutTheOtherDeviceThenPlaysOrLeaves) {
    const kx::MovieDetail movie = detail();
    // The id and the name differ on purpose in use: the question shows the name, while the
    // take-over request must carry the id.
    const QJsonObject tv{{"id", "row-9"}, {"name", "TV phòng khách"}, {"type", "tv"}};
    // The first /play answers that another device plays; the next ones grant.
    auto refuse = [&] {
        // Also drops the grant left over from the previous case and the answers from SetUp, which
        // is why the heartbeat and statistics are scripted again below.
        service->clearScripts();
        // Answers for one path are used in the order they were added. This one has a count of 1,
        // so the first play request is refused and the next one reaches the grant.
        service->script("POST", watchTestPlayPath,
                        devservice::DevReply::error(409, QStringLiteral("TOO_MANY_STREAMS"),
                                                    QStringLiteral("Tài khoản đang xem trên thiết bị khác."),
                                                    {{"otherDevice", tv}}),
                        1);
        service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"))));
        service->script("POST", QStringLiteral("/api/v1/play/take-over"),
                        devservice::DevReply::json(QJsonObject{{"ok", true}}));
        service->script("POST", watchTestBeatPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
        service->script("POST", watchTestStatsPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
    };
    {
        SCOPED_TRACE("taking over: the question's answer plays here");
        refuse();
        // Home lies under the watch page, so that leaving the watch page has a place to arrive at
        // and the location tells the two apart.
        router->go(QStringLiteral("/"));
        router->push(QStringLiteral("/xem"));
        kx::WatchScreenState& screen = open(movie.episodes.first().id);
        // Nothing in the test pushes this page: the screen does it when the refusal arrives, and
        // keeps its start waiting for the answer.
        ASSERT_TRUE(runUntil([&] { return router->location() == "/dang-xem-may-khac"; })) << router->location().toStdString();
        const std::optional<kx::OtherDeviceRequest> question = container->read(kx::pendingOtherDeviceProvider);
        ASSERT_TRUE(question.has_value());
        EXPECT_EQ(question->device.name, "TV phòng khách");

        QQuickItem questionView;
        // The router's pages are bare markers, so the state of the question page is made by hand.
        // It finds the request that the watch screen left in the container.
        kx::OtherDeviceScreenState other;
        other.setView(&questionView);
        other.pending()->takeOver();
        ASSERT_TRUE(runUntil([&] { return screen.phaseName() == "playing"; })) << screen.phaseName().toStdString();
        // Taking over must close the question and clear the pending request; a request left behind
        // would still be there for the next reader.
        EXPECT_EQ(router->location(), "/xem");
        EXPECT_FALSE(container->read(kx::pendingOtherDeviceProvider).has_value());
        const auto takeOvers = service->requestsTo(QStringLiteral("/api/v1/play/take-over"));
        ASSERT_EQ(takeOvers.size(), 1);
        EXPECT_EQ(takeOvers.first().jsonBody().value("deviceRowId").toString(), "row-9");
        // The refused attempt opened nothing; the one opening belongs to the grant that followed
        // the take-over.
        EXPECT_EQ(engine->opened.size(), 1);
    }
    {
        SCOPED_TRACE("leaving the question leaves the watch page too");
        refuse();
        router->go(QStringLiteral("/"));
        router->push(QStringLiteral("/xem"));
        kx::WatchScreenState& screen = open(movie.episodes.first().id);
        ASSERT_TRUE(runUntil([&] { return router->location() == "/dang-xem-may-khac"; }));
        // Removes only the question, which uncovers /xem. The second step, from /xem to home, has
        // to come from the watch screen itself.
        router->pop();
        EXPECT_TRUE(runUntil([&] { return router->location() == "/"; })) << router->location().toStdString();
        EXPECT_EQ(screen.phaseName(), "loading");
        // Still the one opening from the case above, so this start never reached the engine.
        EXPECT_EQ(engine->opened.size(), 1);
    }
}

TEST_F(WatchScreenTest, BackStopsTheEngineThenSendsProgressTheStopAndTheStatisticsAndLeaves) {
    const kx::MovieDetail movie = detail();
    service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"), 300)));
    router->go(QStringLiteral("/"));
    router->push(QStringLiteral("/xem"));
    kx::WatchScreenState& screen = open(movie.episodes.first().id);
    ASSERT_TRUE(settles(screen));
    ASSERT_EQ(screen.phaseName(), "playing");
    engine->send(kx::PlayerStateChanged{kx::PlayerState::playing});
    // The fake engine reports nothing by itself. The position of 312 differs from the granted
    // resume point of 300, so the progress check below can tell a reported position from the one
    // the start was given.
    engine->send(kx::PlayerPosition{312, 1200});
    kxtest::runFor(50);
    // Marks the log after the events have been handled, so that requests sent while playing are
    // not taken for those of leaving. The engine's calls are cleared for the same reason.
    const qsizetype from = service->requestLog().size();
    engine->calls.clear();

    screen.onBack();
    ASSERT_TRUE(runUntil([&] { return router->location() == "/"; })) << router->location().toStdString();
    // The page may change before the requests have arrived, so they are awaited separately.
    ASSERT_TRUE(runUntil([&] {
        const QStringList sent = pathsFrom(from);
        return sent.contains(watchTestStatsPath) && sent.contains(watchTestBeatPath) &&
               sent.contains(watchTestProgressPath);
    }));
    // value(0) gives an empty string when there was no call, so a missing stop fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(engine->calls.value(0), "stop");
    const QStringList paths = pathsFrom(from);
    const qsizetype progress = paths.indexOf(watchTestProgressPath);
    const qsizetype beat = paths.indexOf(watchTestBeatPath);
    const qsizetype stats = paths.indexOf(watchTestStatsPath);
    // The three leave in this order but travel on separate connections, so the
    // service may see them in any order; each must arrive, once.
    ASSERT_GE(progress, 0) << paths.join(' ').toStdString();
    ASSERT_GE(beat, 0) << paths.join(' ').toStdString();
    ASSERT_GE(stats, 0) << paths.join(' ').toStdString();
    EXPECT_EQ(paths.count(watchTestStatsPath), 1) << paths.join(' ').toStdString();
    // The positions count from the mark, so the mark is added back to reach the log entry. The
    // stop flag is what sets the last heartbeat apart from the regular ones.
    EXPECT_EQ(service->requestLog().at(from + beat).jsonBody().value("stop").toBool(), true);
    EXPECT_EQ(service->requestLog().at(from + progress).jsonBody().value("positionSec").toDouble(), 312);
}

TEST_F(WatchScreenTest, TheSharedPlayerStopsAndReportsBeforeTheRoutePageAsksToPlay) {
    const kx::MovieDetail movie = detail();
    ASSERT_GE(movie.episodes.size(), 2);
    service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"))));
    // The controller holds what the shared player should play. Its state turning empty is the
    // sign, awaited below, that it has let go.
    kx::SharedPlayerController& shared = container->notifier(kx::sharedPlayerControllerProvider);
    shared.play(watchTestAlias, movie.episodes.first().id);
    // The shared host's copy, playing.
    kx::WatchScreenState& hosted = open(movie.episodes.first().id, true);
    ASSERT_TRUE(settles(hosted));
    ASSERT_EQ(hosted.phaseName(), "playing");
    kxtest::runFor(50);
    const qsizetype from = service->requestLog().size();

    // Opening a route copy is what makes the controller give up the shared one; the test makes no
    // such call itself.
    kx::WatchScreenState& route = open(movie.episodes.at(1).id);
    // The host drops its copy once the controller lets go of it.
    ASSERT_TRUE(runUntil([&] { return !container->read(kx::sharedPlayerControllerProvider).has_value(); }));
    // Ends the hosted copy, though the object stays in the fixture's list until TearDown.
    hosted.dispose();
    ASSERT_TRUE(settles(route));
    EXPECT_EQ(route.phaseName(), "playing");
    const QStringList paths = pathsFrom(from);
    const qsizetype beat = paths.indexOf(watchTestBeatPath);
    const qsizetype stats = paths.indexOf(watchTestStatsPath);
    // Needs no check of its own: a missing play request gives -1, and the comparisons below then
    // fail because the other two are at least 0.
    const qsizetype play = paths.indexOf(watchTestPlayPath);
    ASSERT_GE(beat, 0) << paths.join(' ').toStdString();
    ASSERT_GE(stats, 0) << paths.join(' ').toStdString();
    EXPECT_LT(beat, play) << paths.join(' ').toStdString();
    EXPECT_LT(stats, play) << paths.join(' ').toStdString();
    EXPECT_EQ(service->requestLog().at(from + beat).jsonBody().value("stop").toBool(), true);
}

TEST_F(WatchScreenTest, TheSharedCopyRestartsOnlyForAnotherEpisodeOrTitle) {
    const kx::MovieDetail movie = detail();
    ASSERT_GE(movie.episodes.size(), 2);
    service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"))));
    kx::WatchScreenState& screen = open(movie.episodes.first().id, true);
    ASSERT_TRUE(settles(screen));
    // The restarts are counted from here, so the test does not depend on how many starts the
    // opening itself took.
    const int starts = screen.startCount();

    // Only the last number is new, and that alone must not restart the playback. The 50 ms run
    // gives a deferred restart the time to show up.
    screen.update(watchTestAlias, movie.episodes.first().id, false, 5);  // the same episode again
    kxtest::runFor(50);
    EXPECT_EQ(screen.startCount(), starts);

    screen.update(watchTestAlias, movie.episodes.at(1).id, false, 6);
    // No event loop turn has passed since update(), so a count already raised here would mean that
    // the restart ran inside the call.
    EXPECT_EQ(screen.startCount(), starts);  // in the next turn, not at once
    EXPECT_TRUE(runUntil([&] { return screen.startCount() == starts + 1; }));
}

TEST_F(WatchScreenTest, TheRoutePageGivesTheDesktopEngineAPictureBeforeItOpens) {
    const kx::MovieDetail movie = detail();
    service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"))));
    auto windowed = std::make_shared<WindowedVideoEngine>();
    // Set before the page is loaded, because the engine provider reads it when the page first asks
    // for an engine.
    watchEngine = windowed;
    kxtest::QmlViewFixture fixture(QSize(1280, 800));
    ASSERT_TRUE(fixture.load(QUrl(QStringLiteral("qrc:/Korvanta/features/player/WatchScreen.qml")),
                             {{"movieAlias", watchTestAlias}, {"episodeId", movie.episodes.first().id}}))
        << fixture.errors().toStdString();
    // The page makes its own screen state, so open() is not used; the state is reached through a
    // property and goes away with the page.
    auto* state = fixture.root()->property("watchState").value<kx::WatchScreenState*>();
    ASSERT_NE(state, nullptr);
    // Reaching this phase is already proof that a view sits in the window: the engine's open()
    // does not go on before that.
    EXPECT_TRUE(runUntil([&] { return state->phaseName() == "playing"; })) << state->phaseName().toStdString();
    EXPECT_NE(state->player(), nullptr);

    // The player page shows that same view: a renderer changing hands mid-file would turn
    // the video off.
    QQuickItem* playerPage = nullptr;
    ASSERT_TRUE(runUntil([&] { return (playerPage = fixture.find(QStringLiteral("win-player-screen"))) != nullptr; }));
    // Leaves time for a second view to be asked for, which the count on the next line would show.
    kxtest::runFor(50);
    EXPECT_EQ(windowed->viewsBuilt(), 1);
    // Guarded, so a view destroyed in the meantime reads as null and fails the check instead of
    // being followed.
    QPointer<QQuickItem> view = windowed->firstView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(playerPage->isAncestorOf(view));
}

// One window size with the name of its saved picture; the name also labels the case in failure
// messages.
struct WatchWindowCase {
    QSize size;
    QString shot;
};

// The playing page with its controls up, as a phone-size and a desktop window show it:
// no two controls share a place and all lie inside the window.
TEST_F(WatchScreenTest, ThePlayingPageKeepsItsControlsApartInPhoneAndDesktopWindows) {
    const kx::MovieDetail movie = detail();
    ASSERT_GT(movie.episodes.size(), 1);
    service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"))));
    for (const WatchWindowCase& c : {WatchWindowCase{{390, 844}, QStringLiteral("watch_screen_playing_390x844.png")},
                                     WatchWindowCase{{1280, 800}, QStringLiteral("watch_screen_playing_1280x800.png")}}) {
        SCOPED_TRACE(c.shot.toStdString());
        // A new engine for each size: one used before would already have a view and a state from
        // the previous window.
        auto windowed = std::make_shared<WindowedVideoEngine>();
        watchEngine = windowed;
        kxtest::QmlViewFixture fixture(c.size);
        ASSERT_TRUE(fixture.load(QUrl(QStringLiteral("qrc:/Korvanta/features/player/WatchScreen.qml")),
                                 {{"movieAlias", watchTestAlias}, {"episodeId", movie.episodes.first().id}}))
            << fixture.errors().toStdString();
        auto* state = fixture.root()->property("watchState").value<kx::WatchScreenState*>();
        ASSERT_NE(state, nullptr);
        QQuickItem* player = nullptr;
        ASSERT_TRUE(runUntil([&] { return (player = fixture.find(QStringLiteral("win-player-screen"))) != nullptr; }))
            << state->phaseName().toStdString();
        // Paused a little way in, with two audio tracks and subtitles: every control is up.
        kx::DesktopPlayerStatus status = windowed->status();
        status.state = kx::PlayerState::paused;
        status.durationSec = 1200;
        status.positionSec = 95;
        status.audioTracks = {kx::AudioTrackInfo{QStringLiteral("1"), QStringLiteral("Tiếng Việt")},
                              kx::AudioTrackInfo{QStringLiteral("2"), QStringLiteral("Nguyên bản")}};
        status.audioTrackId = QStringLiteral("1");
        status.hasSubtitles = true;
        windowed->setStatus(status);
        // The controls are measured only after the new status has been laid out; measured earlier,
        // their places would belong to the previous state.
        fixture.settle();
        // Without this the geometry checks could pass on controls that are not shown.
        ASSERT_TRUE(state->player()->controlsShown());

        const std::vector<kxtest::NamedControl> controls = kxtest::namedControls(player);
        QStringList names;
        for (const kxtest::NamedControl& control : controls)
            names.append(control.name);
        // These names must be present first, because an empty list of controls would pass both
        // checks below. The literals hold UTF-8 bytes, hence the conversion.
        for (const char* name : {"Quay lại", "Phát", "Thanh tiến độ", "Toàn màn hình"})
            EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << " in " << names.join(", ").toStdString();
        // Compared with an empty list rather than counted, so that a failure prints the controls
        // concerned.
        EXPECT_EQ(kxtest::overlappingControls(controls), QStringList());
        EXPECT_EQ(kxtest::controlsOutside(controls, QRectF(QPointF(0, 0), c.size)), QStringList());
        EXPECT_FALSE(fixture.grab(c.shot).isEmpty());
    }
}

// The shared copy on an engine that, like libmpv's, opens a file only once its picture
// sits in a window.
class SharedCopyPictureTest : public WatchScreenTest {
protected:
    // The override has to be in place before the base SetUp builds the container. It is added
    // after the fixture's own one for the same provider and so replaces the quiet engine there.
    void SetUp() override {
        moreOverrides = {kx::desktopPlayerEngineFactoryProvider.overrideWithValue(
            [](kx::Ref&) -> std::unique_ptr<kx::DesktopPlayerEngine> { return std::make_unique<WindowedVideoEngine>(); })};
        WatchScreenTest::SetUp();
    }
};

TEST_F(SharedCopyPictureTest, TheFrameShowsThePictureWhileLoadingSoTheEngineCanOpen) {
    const kx::MovieDetail movie = detail();
    service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"))));
    // Gives the controller something to play before the frame is loaded, so the frame has a title
    // and episode from its first moment.
    container->notifier(kx::sharedPlayerControllerProvider).play(watchTestAlias, movie.episodes.first().id);
    kxtest::QmlViewFixture fixture(QSize(960, 540));
    ASSERT_TRUE(fixture.load(QUrl(QStringLiteral("qrc:/Korvanta/features/player/SharedPlayerFrame.qml"))))
        << fixture.errors().toStdString();
    auto* frame = fixture.root()->property("frameState").value<kx::SharedPlayerFrameState*>();
    ASSERT_NE(frame, nullptr);

    kx::WatchScreenState& screen = open(movie.episodes.first().id, true);
    // The cast doubles as a check that the override took effect; with the fixture's usual engine
    // it would give null.
    auto* windowed = dynamic_cast<WindowedVideoEngine*>(container->read(kx::sharedPlayerEngineProvider).get());
    ASSERT_NE(windowed, nullptr);
    // Loading: the picture is in the frame, under the loading message.
    ASSERT_TRUE(runUntil([&] { return windowed->viewsBuilt() > 0; })) << screen.phaseName().toStdString();
    QQuickItem* host = fixture.find(QStringLiteral("shared-video-host"));
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isVisible());
    // Being built is not enough: the view has to be inside the frame, since only there does it get
    // a window.
    EXPECT_TRUE(host->isAncestorOf(windowed->firstView()));

    EXPECT_TRUE(runUntil([&] { return screen.phaseName() == "playing"; })) << screen.phaseName().toStdString();
    EXPECT_TRUE(runUntil([&] { return frame->kind() == "inline"; })) << frame->kind().toStdString();
    EXPECT_EQ(windowed->viewsBuilt(), 1) << "one picture from loading to playing";
    // Same view and same host as while loading, so the change to playing has not moved the
    // picture.
    EXPECT_TRUE(host->isAncestorOf(windowed->firstView()));
}

TEST_F(WatchScreenTest, ADeviceWithoutAPlayerShowsAnErrorInsteadOfThrowing) {
    // Set after SetUp and still in time, because the provider looks at it only when an engine is
    // asked for.
    noPlayerHere = true;
    kx::WatchScreenState& screen = open(QStringLiteral("e1"));
    // Checked without waiting: the failure has to be there when open() returns, not in a later
    // turn.
    EXPECT_EQ(screen.phaseName(), "failed");
    EXPECT_EQ(screen.errorMessage(), "Có lỗi xảy ra, thử lại sau.");
    // The message is the same as for a broken settings load, but that one can be retried and this
    // one cannot.
    EXPECT_FALSE(screen.retryable());
    // Gives a start that wrongly went on the time to send its request before the log is checked.
    kxtest::runFor(50);
    EXPECT_TRUE(service->requestsTo(watchTestPlayPath).isEmpty());
}

// Each phase as the viewer sees it, saved for people to look at.
TEST_F(WatchScreenTest, ViewsOfEachPhase) {
    const kx::MovieDetail movie = detail();
    const QString episodeId = movie.episodes.first().id;
    // `meanwhile` runs on each turn while the phase is awaited.
    auto shoot = [&](const QString& episode, const QString& phase, const QString& file, QSize size = {1280, 800},
                     const std::function<void()>& meanwhile = {}) {
        // An ASSERT in this closure leaves only the closure, so one failed picture does not keep
        // the others from being taken.
        SCOPED_TRACE(file.toStdString());
        kxtest::QmlViewFixture fixture(size);
        ASSERT_TRUE(fixture.load(QUrl(QStringLiteral("qrc:/Korvanta/features/player/WatchScreen.qml")),
                                 {{"movieAlias", watchTestAlias}, {"episodeId", episode}}))
            << fixture.errors().toStdString();
        auto* state = fixture.root()->property("watchState").value<kx::WatchScreenState*>();
        ASSERT_NE(state, nullptr);
        // The closure passed in runs before each look at the phase, which lets a caller keep time
        // moving while it waits.
        ASSERT_TRUE(runUntil([&] {
            if (meanwhile)
                meanwhile();
            return state->phaseName() == phase;
        })) << state->phaseName().toStdString();
        // The phase changes before the page has drawn it; the short run lets the picture catch up.
        kxtest::runFor(100);
        const QString path = fixture.grab(file);
        EXPECT_FALSE(path.isEmpty());
        if (phase == "failed")
            EXPECT_NE(fixture.find("watch-error-state"), nullptr);
        // The same phase has two faces: an offer to buy when payments are on, an explanation when
        // they are off.
        if (phase == "vip")
            EXPECT_NE(fixture.find(*payments ? "watch-vip-buy" : "watch-vip-upsell"), nullptr);
        if (phase == "loading")
            EXPECT_NE(fixture.find("watch-backdrop"), nullptr);
        if (phase == "stopped")
            EXPECT_NE(fixture.find("watch-stopped"), nullptr);
    };
    // An empty episode id fails without asking the service, so no answer has to be scripted for
    // these two.
    shoot(QString(), "failed", "watch_screen_error.png");
    shoot(QString(), "failed", "watch_screen_error_600.png", QSize(600, 800));

    devservice::DevReply slow = devservice::DevReply::json(grantFor(QStringLiteral("s1")));
    // Much longer than the picture takes, so the page is still loading when it is saved.
    slow.delayMs = 3000;
    service->script("POST", watchTestPlayPath, slow, 1);
    shoot(episodeId, "loading", "watch_screen_loading.png");
    // Outlasts the 3000 ms delay, so that the late answer is gone before the scripts change and
    // cannot disturb the next phase.
    kxtest::runFor(3200);
    service->clearScripts();

    service->script("POST", watchTestPlayPath,
                    devservice::DevReply::error(403, QStringLiteral("VIP_REQUIRED"), QStringLiteral("Tập này cần VIP."),
                                                QJsonObject{{"vipExpiresAt", "2026-03-05T03:00:00Z"}}));
    shoot(episodeId, "vip", "watch_screen_vip_payments_off.png");
    *payments = true;
    // The provider keeps the value it was built with, so changing the flag alone would show the
    // old view again.
    container->invalidate(kx::watchPaymentsEnabledProvider);
    shoot(episodeId, "vip", "watch_screen_vip_payments_on.png");

    service->clearScripts();
    service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"))));
    service->script("POST", watchTestStatsPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
    service->script("PUT", watchTestProgressPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
    service->script("POST", watchTestBeatPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
    shoot(episodeId, "playing", "watch_screen_playing.png");
    // Another device took over: the next heartbeat's answer ends the session.
    service->clearScripts();
    service->script("POST", watchTestPlayPath, devservice::DevReply::json(grantFor(QStringLiteral("s1"))));
    service->script("POST", watchTestStatsPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
    service->script("PUT", watchTestProgressPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
    // Only this answer differs from the set before it: a heartbeat that is not ok tells the screen
    // that its session has ended.
    service->script("POST", watchTestBeatPath, devservice::DevReply::json(QJsonObject{{"ok", false}}));
    // Heartbeats follow the fake clock, which stands still by itself. It is moved by 1000 on each
    // look until one falls due and its answer ends the session.
    shoot(episodeId, "stopped", "watch_screen_stopped.png", {1280, 800}, [&] { clock->advance(1000); });
}

TEST(WatchBandwidthTest, OnlyARecentTestOnTheSameNetworkCounts) {
    // Taken once and passed to the function as well, so the ages below are exact to the second.
    const QDateTime now = QDateTime::currentDateTime();
    auto entry = [](QDateTime at, kx::NetKind net) {
        kx::SpeedHistoryEntry e;
        e.at = at;
        // The same speed in every entry, so a result of 42.5 means that the entry counted and 0
        // that it did not.
        e.mbps = 42.5;
        e.net = net;
        return e;
    };
    const QString wifi = kx::netKindKey(kx::NetKind::wifi);
    // 43200 seconds are 12 hours, and the limit itself still counts; one second more, in the next
    // line, gives 0.
    EXPECT_EQ(kx::watchRecentBandwidthMbps({entry(now.addSecs(-43200), kx::NetKind::wifi)}, wifi, now), 42.5);
    EXPECT_EQ(kx::watchRecentBandwidthMbps({entry(now.addSecs(-43201), kx::NetKind::wifi)}, wifi, now), 0);
    // As fresh as can be, but measured on another kind of network, so it says nothing about this
    // one.
    EXPECT_EQ(kx::watchRecentBandwidthMbps({entry(now, kx::NetKind::cellular)}, wifi, now), 0);
    EXPECT_EQ(kx::watchRecentBandwidthMbps({}, wifi, now), 0);
    // Only the newest entry is looked at.
    EXPECT_EQ(kx::watchRecentBandwidthMbps(
                  {entry(now, kx::NetKind::cellular), entry(now, kx::NetKind::wifi)}, wifi, now),
              0);
}

TEST(WatchVipTextTest, TheExpiryFollowsTheMessageInLocalTime) {
    kx::PlayStartVipRequired vip;
    vip.message = QStringLiteral("Cần VIP.");
    // Without an expiry the message is passed on unchanged, with no trailing space or empty
    // sentence.
    EXPECT_EQ(kx::watchVipMessage(vip), "Cần VIP.");
    // Built from a date and a time alone, which Qt takes as local time, so the expected day is the
    // same in every time zone.
    vip.vipExpiresAt = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    EXPECT_EQ(kx::watchVipMessage(vip), "Cần VIP. VIP hết hạn ngày 05/03/2026.");
}

}  // namespace
