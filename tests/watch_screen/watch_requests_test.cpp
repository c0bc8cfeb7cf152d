// The watch screen while an episode plays: the next episode and the up-next countdown,
// quality picks, decoder fall-backs, the metered-network switch, mirror snacks, realtime
// take-overs, subtitle style changes and the shared copy's published view.
#include "watch_screen_fixture.h"
#include "watch_flow_fixture.h"

#include "core/player/hls_subtitle_styler.h"
#include "core/player/mirror_memory.h"
#include "core/player/subtitle_style_controller.h"
#include "core/player/variant_choice_store.h"
#include "core/realtime/play_taken_over.h"
#include "data/db/kv_keys.h"
#include "devservice/subtitle_routes.h"
#include "services/session/session_controller.h"
#include "services/player/play_source_rules.h"
#include "services/player/shared_player_providers.h"
#include "services/player/up_next_controller.h"
#include "services/player/win_player_screen.h"
#include "ui/snack_bar_messenger.h"
#include "platform/async/completion.h"
#include "ui/frame_scheduler.h"

#include <QFile>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>

using kxtest::runUntil;
using namespace watchtest;

namespace {

const QString uhdAlias = QStringLiteral("linh-vuc-thanh-phong");  // HLS, Matroska 1080p and 2160p
const QString hfrAlias = QStringLiteral("lu-khach-thoi-gian");    // HLS at 60 and 24 fps, Matroska

using DesktopRecorder = watchtest::FlowDesktopEngine;

// A network whose changes the test pushes.
struct NetworkScript {
    // Empty until the network provider is first built, because its override in SetUp() is what
    // stores the sink. A push before that is dropped without a sound, so a test that pushes early
    // still begins from the Wi-Fi value the override sends.
    std::optional<kx::StreamSink<kx::NetworkInfo>> sink;
    void push(kx::NetworkInfo info) {
        if (sink)
            sink->add(info);
    }
};

// The metered prompt: records what it was asked and answers when the test lets it.
struct MeteredScript {
    QList<kx::MeteredPromptInput> inputs;
    // An engaged value is a decision the viewer made, while nullopt stands for a prompt closed
    // without one. The default lets a film open, so tests that don't care about metering need not
    // set it.
    std::optional<kx::MeteredDecision> answer = kx::MeteredDecision{};
    std::shared_ptr<kx::Completion> hold;  // answers once completed, when set
};

// Has no push helper like NetworkScript: tests add events to the sink themselves, so they check
// that it is set first. It is set once the provider has been built.
struct TakeOverScript {
    std::optional<kx::StreamSink<kx::PlayTakenOverEvent>> sink;
};

// Subtitle text fetches for the styler; while failing it falls back to the address.
struct StylerScript {
    int fetches = 0;
    // Read at each call, so a test can turn it on halfway through. It acts in two places at once:
    // the text fetch throws, and the folder callback returns a path that cannot be written.
    bool fail = false;
};

// One line in each of two styles over the same four seconds. Default has alignment 2, the bottom
// centre, and Info has alignment 8, the top centre, so the text holds both ordinary dialogue and a
// note for the styler to work on.
const QString testAss = QStringLiteral(
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 1920\nPlayResY: 1080\n\n"
    "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
    "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, "
    "MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,Arial,60,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,40,1\n"
    "Style: Info,Arial,40,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,8,10,10,40,1\n\n"
    "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:01.00,0:00:05.00,Default,,0,0,0,,Xin chào\n"
    "Dialogue: 0,0:00:01.00,0:00:05.00,Info,,0,0,0,,{\\an8}Chú thích\n");

// Every script the overrides use lives behind a shared pointer. The provider callbacks capture
// copies of those pointers and not the fixture, so the test and the callbacks work on the same
// state, and a prompt still waiting keeps its script alive.
class WatchRequestsTest : public WatchScreenTest {
protected:
    // The order matters: the overrides are put in moreOverrides before the base SetUp() runs, and
    // watchEngine and the service scripts are changed only after it. Tests that need another
    // engine replace watchEngine again before they open a screen.
    void SetUp() override {
        auto net = network;
        auto asked = metered;
        auto takeOver = takeOvers;
        auto styling = styler;
        const QString folder = tmpFolder.path();
        moreOverrides = {
            kx::networkInfoProvider.overrideWith([net](kx::Ref&, kx::StreamSink<kx::NetworkInfo> sink) {
                // Keeps the newest sink, so a rebuilt provider replaces the old one and later
                // pushes go to the live stream. The first value is unmetered Wi-Fi, which makes a
                // later cellular push a real change.
                net->sink = sink;
                sink.add(kx::NetworkInfo{kx::NetKind::wifi, false});
            }),
            kx::watchMeteredPromptProvider.overrideWithValue(kx::WatchMeteredPrompt(
                [asked](QQuickItem*, kx::ProviderContainer&,
                        kx::MeteredPromptInput input) -> QCoro::Task<std::optional<kx::MeteredDecision>> {
                    // Recorded before the wait, so a test can see that the question has been asked
                    // while it is still open. The hold is then copied into a local, which keeps
                    // the completion alive across co_await even if the test puts another in its
                    // place.
                    asked->inputs << input;
                    if (auto hold = asked->hold)
                        co_await *hold;
                    // Read after the wait and not before it, so the answer in force when the hold
                    // completes is the one returned.
                    co_return asked->answer;
                })),
            kx::playTakenOverProvider.overrideWith(
                [takeOver](kx::Ref&, kx::StreamSink<kx::PlayTakenOverEvent> sink) { takeOver->sink = sink; }),
            kx::signedInProvider.overrideWith([](kx::Ref&) {
                // The id that take-over events are compared with. An event whose stopped device is
                // "row-self" is about this device; "row-other" is somebody else.
                kx::SignedIn signedIn;
                signedIn.deviceRowId = QStringLiteral("row-self");
                return std::optional<kx::SignedIn>(signedIn);
            }),
            kx::hlsSubtitleStylerProvider.overrideWithValue(std::make_shared<kx::HlsSubtitleStyler>(
                [styling](QString, kx::HlsSubtitleStyler::Headers) -> QCoro::Task<QString> {
                    ++styling->fetches;
                    if (styling->fail)
                        throw std::runtime_error("subtitle unreachable");
                    co_return testAss;
                },
                // A folder that cannot be written makes the styler fall back to the address.
                [folder, styling] { return styling->fail ? QStringLiteral("/proc/no-such-folder") : folder; })),
            kx::frameSchedulerProvider.overrideWithValue(frames),
            kx::watchMeteredAskNeededProvider.overrideWithValue(kx::WatchMeteredAskNeeded(
                [due = meteredDue](kx::ProviderContainer&) -> QCoro::Task<bool> { co_return *due; })),
        };
        // Runs after moreOverrides is filled. The lines below need what it prepares: they clear
        // the service's scripts and add their own, which would be lost if they came first.
        WatchScreenTest::SetUp();
        // The route copy plays on a recording desktop engine; grants come from the stand-in.
        watchEngine = desktop;
        service->clearScripts();
        // Heartbeats, progress saves and statistics all get a plain success, so background reports
        // cannot disturb a playback. Requests to the play path are scripted by the tests that need
        // a special answer.
        service->script("POST", watchTestBeatPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
        service->script("PUT", watchTestProgressPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
        service->script("POST", watchTestStatsPath, devservice::DevReply::json(QJsonObject{{"ok", true}}));
    }

    // A route copy on `alias`'s episode `index`, playing.
    kx::WatchScreenState& playing(const QString& alias = watchTestAlias, int index = 0) {
        const kx::MovieDetail movie = detail(alias);
        kx::WatchScreenState& screen = open(movie.episodes.at(index).id, false, alias);
        // An EXPECT and not an ASSERT, since gtest's ASSERT macros return without a value and this
        // method must return a reference. On a timeout the failure is recorded with the phase
        // reached, and the test goes on with a screen that is not playing.
        EXPECT_TRUE(runUntil([&] { return screen.phaseName() == "playing"; })) << screen.phaseName().toStdString();
        return screen;
    }

    // The source ids of the /play requests since `from` ("" for an automatic pick).
    QStringList playedSourcesFrom(qsizetype from) const {
        // Give it a playCount() taken earlier to skip the requests made while opening. With from =
        // 1 and three requests logged, it returns the ids of the second and third. A from equal to
        // the count gives an empty list.
        QStringList ids;
        const QList<devservice::DevRequest> plays = service->requestsTo(watchTestPlayPath);
        for (qsizetype i = from; i < plays.size(); ++i)
            ids << plays.at(i).jsonBody().value("sourceId").toString();
        return ids;
    }

    // Counts from the start of the test, so opening a screen already adds to it. Tests store the
    // value first and compare against from or from + 1 instead of a fixed number.
    qsizetype playCount() const { return service->requestsTo(watchTestPlayPath).size(); }

    // Receives the files the styler writes. QTemporaryDir deletes the folder and what is in it
    // when the fixture goes, so a test that looks for a styled file must do so before its end.
    QTemporaryDir tmpFolder;
    std::shared_ptr<DesktopRecorder> desktop = std::make_shared<DesktopRecorder>();
    std::shared_ptr<NetworkScript> network = std::make_shared<NetworkScript>();
    std::shared_ptr<MeteredScript> metered = std::make_shared<MeteredScript>();
    std::shared_ptr<TakeOverScript> takeOvers = std::make_shared<TakeOverScript>();
    std::shared_ptr<StylerScript> styler = std::make_shared<StylerScript>();
    std::shared_ptr<bool> meteredDue = std::make_shared<bool>(false);  // a native player's question
    // With manual pacing a frame ends only when a test calls finishFrame(). Work put off to the
    // frame's end therefore stays pending until then, which lets the shared copy tests look at the
    // state before and after one frame.
    std::shared_ptr<kx::FrameScheduler> frames =
        std::make_shared<kx::FrameScheduler>(kx::FrameScheduler::Pacing::manual);
};

TEST_F(WatchRequestsTest, TheEndedEpisodeCountsDownOnceThenPlaysTheNext) {
    kx::WatchScreenState& screen = playing();
    const kx::MovieDetail movie = detail();
    kx::UpNextController* upNext = screen.upNext();
    ASSERT_NE(upNext, nullptr);
    const qsizetype from = playCount();
    // The count is stored after the start instead of being compared with 1, because beginning a
    // countdown may signal more than one change. Only a rise after the second ended status would
    // matter.
    QSignalSpy countdowns(upNext, &kx::UpNextController::changed);

    desktop->setState(kx::PlayerState::ended);
    ASSERT_TRUE(upNext->isPending());
    EXPECT_EQ(upNext->secondsLeft(), 5);
    EXPECT_EQ(upNext->title(), movie.episodes.at(1).title);
    const int afterStart = int(countdowns.count());
    desktop->setState(kx::PlayerState::ended);  // a second status while ended starts nothing
    EXPECT_EQ(countdowns.count(), afterStart);

    // The countdown starts at 5 seconds and runs on the test clock. After 4000 ms one second is
    // left and no request may have gone out; the next 1000 ms bring it to zero, and exactly one
    // request follows.
    clock->advance(4000);
    EXPECT_EQ(playCount(), from);
    clock->advance(1000);
    ASSERT_TRUE(runUntil([&] { return playCount() == from + 1; }));
    EXPECT_EQ(service->requestsTo(watchTestPlayPath).last().jsonBody().value("episodeId").toString(),
              movie.episodes.at(1).id);
    // The request is seen before the switch is over, so this waits for the phase and for the
    // switching flag. The next ended status then belongs to the second episode and not to a switch
    // still under way.
    EXPECT_TRUE(runUntil([&] { return screen.phaseName() == "playing" && !screen.switchingEpisode(); }));
    EXPECT_EQ(screen.currentEpisodeId(), movie.episodes.at(1).id);

    // Seeking back from the end cancels the countdown.
    desktop->setState(kx::PlayerState::ended);
    ASSERT_TRUE(upNext->isPending());
    desktop->setState(kx::PlayerState::playing);
    EXPECT_FALSE(upNext->isPending());
    // Six seconds is longer than the whole five-second countdown, so one that was only hidden
    // would run out here. The short real wait then gives a wrong request time to reach the
    // service.
    clock->advance(6000);
    kxtest::runFor(100);
    EXPECT_EQ(playCount(), from + 1);
}

TEST_F(WatchRequestsTest, WithoutAutoplayTheEndWaitsButNStillPlaysTheNext) {
    *settingsValue = settingsValue->withValue(kx::SettingKeys::autoplayNext, false);
    // The setting is changed before the screen opens, so the playback has autoplay off from its
    // start.
    kx::WatchScreenState& screen = playing();
    const kx::MovieDetail movie = detail();
    const qsizetype from = playCount();
    // Two automatic ways to the next episode are closed here: the end of the file starts no
    // countdown, and an automatic request is ignored. The N key below is the viewer's own wish and
    // is not held back by the setting.
    desktop->setState(kx::PlayerState::ended);
    EXPECT_FALSE(screen.upNext()->isPending());
    screen.onNextEpisodeRequested(true);  // the session's automatic request is dropped too
    clock->advance(6000);
    kxtest::runFor(100);
    EXPECT_EQ(playCount(), from);

    ASSERT_NE(screen.player(), nullptr);
    // The key goes straight to the player's handler, so the test needs no focused window. A true
    // result means the player used the key; the request itself follows later, hence the wait.
    QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
    EXPECT_TRUE(screen.player()->handleKey(n));
    ASSERT_TRUE(runUntil([&] { return playCount() == from + 1; }));
    EXPECT_EQ(service->requestsTo(watchTestPlayPath).last().jsonBody().value("episodeId").toString(),
              movie.episodes.at(1).id);
}

TEST_F(WatchRequestsTest, EpisodeRequestsForThePlayingOrAnUnknownEpisodeDoNothingAndOneSwitchRunsAtATime) {
    kx::WatchScreenState& screen = playing();
    const kx::MovieDetail movie = detail();
    const qsizetype from = playCount();
    screen.onEpisodeRequested(movie.episodes.first().id);
    screen.onEpisodeRequested(QStringLiteral("no-such-episode"));
    // Nothing signals that a request was ignored, so the test lets the event loop run for a while
    // and then checks that the count has not moved.
    kxtest::runFor(100);
    EXPECT_EQ(playCount(), from);

    screen.onEpisodeRequested(movie.episodes.at(2).id);
    // The flag must already be up when onEpisodeRequested() returns. That is what makes the second
    // request, sent in the same turn of the event loop, find a switch running and get dropped: one
    // request for the episode at index 2, none for index 3.
    ASSERT_TRUE(screen.switchingEpisode());
    screen.onEpisodeRequested(movie.episodes.at(3).id);  // dropped while the first switch runs
    ASSERT_TRUE(runUntil([&] { return !screen.switchingEpisode(); }));
    kxtest::runFor(100);
    EXPECT_EQ(playCount(), from + 1);
    EXPECT_EQ(screen.currentEpisodeId(), movie.episodes.at(2).id);
    EXPECT_EQ(screen.phaseName(), "playing");
}

TEST_F(WatchRequestsTest, AutoStoresTheEmptyChoiceAndFrameRatePicksFollowTheSetting) {
    kx::WatchScreenState& screen = playing(hfrAlias);
    const kx::MovieDetail movie = detail(hfrAlias);
    ASSERT_TRUE(screen.session() && screen.session()->grant());
    const QString movieId = movie.card.id;
    const QList<kx::PlaySource> sources = kx::playSourcesOf(movie.episodes.first());
    const qsizetype from = playCount();

    // The automatic option carries no source kind. Choosing it is still stored as a choice: the
    // row for this film exists, yet reading it back gives neither a variant nor a kind. The
    // device-wide row gets the same value.
    kxtest::await(screen.selectVariant(kx::PlayerVariantOption{QStringLiteral("auto"), QStringLiteral("Tự động"), {}}));
    EXPECT_TRUE(kxtest::await(db->getValue(kx::kvkeys::playerVariant(movieId))).has_value());
    const kx::VariantChoice stored = kxtest::await(container->read(kx::variantChoiceStoreProvider)->read(movieId));
    EXPECT_FALSE(stored.variant.has_value());
    EXPECT_FALSE(stored.kind.has_value());
    EXPECT_EQ(kxtest::await(db->getValue(kx::kvkeys::playerVariant(movieId))),
              kxtest::await(db->getValue(kx::kvkeys::playerVariantDevice)));
    EXPECT_EQ(playCount(), from) << "the automatic pick already plays";

    // Takes the first HLS source with the given frame rate. If there is none it records a failure
    // and returns an empty source, so the test carries on and later checks may fail as a result;
    // read this message first.
    auto byFps = [&](qint64 fps) {
        for (const kx::PlaySource& source : sources) {
            if (source.kind == kx::SourceKind::hls && source.fps == fps)
                return source;
        }
        ADD_FAILURE() << "no HLS source at " << fps;
        return kx::PlaySource();
    };
    const kx::PlaySource fast = byFps(60);
    const kx::PlaySource slow = byFps(24);
    ASSERT_FALSE(screen.settings().preferHighFrameRate());
    // Picking a source by hand also teaches the setting: the 60 fps source turns the high frame
    // rate preference on, and the 24 fps one turns it off again. Starting from off, both
    // directions are covered.
    kxtest::await(screen.selectVariant(kx::PlayerVariantOption{fast.id, QStringLiteral("60"), fast.kind}));
    EXPECT_TRUE(screen.settings().preferHighFrameRate());
    // The screen's own settings are right as soon as the pick is awaited, but the value in the
    // provider may follow later, so only this check waits.
    EXPECT_TRUE(runUntil([&] { return container->read(kx::appSettingsValueProvider).preferHighFrameRate(); }));
    kxtest::await(screen.selectVariant(kx::PlayerVariantOption{slow.id, QStringLiteral("24"), slow.kind}));
    EXPECT_FALSE(screen.settings().preferHighFrameRate());
    EXPECT_TRUE(runUntil([&] { return !container->read(kx::appSettingsValueProvider).preferHighFrameRate(); }));
    EXPECT_EQ(screen.session()->grant()->source.id, slow.id);
}

TEST_F(WatchRequestsTest, DecoderFailuresStepDownAtMostThreeTimesPerScreen) {
    kx::WatchScreenState& screen = playing(uhdAlias);
    const kx::MovieDetail movie = detail(uhdAlias);
    kx::PlaySource uhd;
    // Looks the source up by its height and not by a fixed id. If several are 2160 lines or more,
    // the last one is kept; with none, the id stays empty and the ASSERT below ends the test.
    for (const kx::PlaySource& source : kx::playSourcesOf(movie.episodes.first())) {
        if (source.video && source.video->height >= 2160)
            uhd = source;
    }
    const QString uhdId = uhd.id;
    ASSERT_FALSE(uhdId.isEmpty());
    // Puts the screen back on the 2160p source by naming it. This has to work even after a decoder
    // failure has lowered the height limit to 1080, since an explicit choice is granted all the
    // same. An ASSERT in here leaves only the lambda, not the test.
    auto onUhd = [&] {
        kxtest::await(screen.start(uhdId, std::nullopt, true));
        ASSERT_TRUE(screen.session() && screen.session()->grant());
        ASSERT_EQ(screen.session()->grant()->source.id, uhdId);
    };
    auto granted = [&] { return screen.session()->grant()->source; };

    onUhd();
    // The first failure on 2160p does four things that are checked below: it uses one of the three
    // fall-backs, remembers that 4K decoding failed, caps the height at 1080 and moves to a source
    // that is easier to decode.
    kxtest::await(screen.onDecodeError());
    EXPECT_EQ(screen.decodeFallbacks(), 1);
    EXPECT_TRUE(screen.settings().decode4kFailed());
    EXPECT_EQ(screen.caps().maxHeight, 1080);
    EXPECT_TRUE(runUntil([&] { return container->read(kx::appSettingsValueProvider).decode4kFailed(); }));
    const kx::PlaySource second = granted();
    EXPECT_NE(second.id, uhdId);
    EXPECT_LT(kx::decodeDifficulty(second), kx::decodeDifficulty(uhd));

    // Down to the easiest source: a failure there has nowhere to go and counts nothing.
    for (int guard = 0; guard < 4 && screen.decodeFallbacks() < 3; ++guard) {
        // The count before the failure tells the two outcomes apart. If it rises, another source
        // must have been granted; if it stays the same, no easier source was left and the grant
        // must be unchanged.
        const int before = screen.decodeFallbacks();
        const QString was = granted().id;
        kxtest::await(screen.onDecodeError());
        if (screen.decodeFallbacks() == before) {
            EXPECT_EQ(granted().id, was);
            break;
        }
        EXPECT_NE(granted().id, was);
    }
    // Uses up what is left of the allowance by returning to 2160p, where an easier source does
    // exist. If the steps above ended at two fall-backs, one round here brings the count to three.
    while (screen.decodeFallbacks() < 3) {
        onUhd();
        kxtest::await(screen.onDecodeError());
    }
    // A fourth failure switches nothing.
    onUhd();
    // Taken after the return to 2160p, because that start sends a play request of its own. From
    // here on the count must not change: with three fall-backs used, the failure leaves both the
    // source and the request log alone.
    const qsizetype from = playCount();
    kxtest::await(screen.onDecodeError());
    EXPECT_EQ(screen.decodeFallbacks(), 3);
    EXPECT_EQ(granted().id, uhdId);
    EXPECT_EQ(playCount(), from);
}

TEST_F(WatchRequestsTest, AMeteredNetworkPausesAsksAndCarriesOutTheAnswer) {
    // One row for each way the question can end. callsAfterPause lists the engine calls in the
    // order expected right after the pause, and exits says whether the viewer is taken off the
    // page.
    struct Case {
        const char* name;
        std::optional<kx::MeteredDecision> answer;
        QStringList callsAfterPause;  // what the engine is asked after the pause
        bool exits;
    };
    const QList<Case> cases{
        {"watch on", kx::MeteredDecision{kx::MeteredChoice::watch, false}, {"resume"}, false},
        {"watch from the start", kx::MeteredDecision{kx::MeteredChoice::watch, true}, {"seek:0", "resume"}, false},
        {"later", kx::MeteredDecision{kx::MeteredChoice::later, false}, {"stop"}, true},
        {"dismissed", std::nullopt, {"stop"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every round a page to go back to: leaving the watch page must end at "/". The
        // network also returns to unmetered Wi-Fi, since the round before left it on cellular and
        // the next push has to be a change.
        router->go(QStringLiteral("/"));
        router->push(QStringLiteral("/xem"));
        network->push(kx::NetworkInfo{kx::NetKind::wifi, false});
        metered->answer = kx::MeteredDecision{};  // the opening question lets it play
        kx::WatchScreenState& screen = playing();
        // The position the question has to carry: 312 seconds reported here must come back as
        // resumeSec 312. The short run lets the screen take the report in before the recorded
        // calls are cleared.
        desktop->position(312);
        kxtest::runFor(20);
        desktop->calls.clear();
        metered->inputs.clear();
        metered->answer = c.answer;
        // Set only after the film has opened, so the opening question is not held up. From here
        // the prompt stays open until the test completes it, which leaves time to push more
        // network changes at a screen that is already asking.
        metered->hold = kx::Completion::make();
        const int downloads = prompt->downloads;

        network->push(kx::NetworkInfo{kx::NetKind::cellular, true});
        ASSERT_TRUE(runUntil([&] { return metered->inputs.size() == 1; }));
        // The pause comes before the answer, so nothing more is played over the metered network
        // while the viewer decides.
        EXPECT_EQ(desktop->calls.value(0), "pause");
        EXPECT_EQ(metered->inputs.first().resumeSec, 312);
        EXPECT_TRUE(screen.meteredBusy());
        // Another change while the question is open asks nothing more.
        network->push(kx::NetworkInfo{kx::NetKind::wifi, false});
        network->push(kx::NetworkInfo{kx::NetKind::cellular, true});
        kxtest::runFor(50);
        EXPECT_EQ(metered->inputs.size(), 1);

        metered->hold->complete();
        if (c.exits) {
            ASSERT_TRUE(runUntil([&] { return router->location() == "/"; })) << router->location().toStdString();
            // Both answers leave the page, but only "later" goes on to a download. A dismissed
            // prompt has no decision, so the counter stays where it was.
            EXPECT_EQ(prompt->downloads, downloads + (c.answer ? 1 : 0));
        } else {
            ASSERT_TRUE(runUntil([&] { return desktop->calls.contains("resume"); }));
            EXPECT_EQ(screen.phaseName(), "playing");
        }
        // Skips the pause at index 0 and compares as many calls as the row names. For "watch from
        // the start" that is mid(1, 2), which must be seek:0 and then resume. Calls made after
        // those are not looked at.
        EXPECT_EQ(desktop->calls.mid(1, c.callsAfterPause.size()), c.callsAfterPause)
            << desktop->calls.join(' ').toStdString();
        EXPECT_FALSE(screen.meteredBusy());
        // Without this the old screen would hear the next round's network change too and ask its
        // own question, and the check for exactly one prompt would fail.
        screen.dispose();  // its listeners go with it
    }
}

TEST_F(WatchRequestsTest, TheLighterAnswerSwitchesSourceAndResumes) {
    network->push(kx::NetworkInfo{kx::NetKind::wifi, false});
    kx::WatchScreenState& screen = playing(uhdAlias);
    const kx::MovieDetail movie = detail(uhdAlias);
    QString uhdId;
    for (const kx::PlaySource& source : kx::playSourcesOf(movie.episodes.first())) {
        if (source.video && source.video->height >= 2160)
            uhdId = source.id;
    }
    // Starts on the 2160p source by name, so there is certainly something lighter to offer when
    // the network changes. The recorded calls and prompts are cleared afterwards, as this start
    // adds its own.
    kxtest::await(screen.start(uhdId, std::nullopt, true));
    ASSERT_EQ(screen.session()->grant()->source.id, uhdId);
    desktop->calls.clear();
    metered->inputs.clear();
    const qsizetype from = playCount();
    metered->answer = kx::MeteredDecision{kx::MeteredChoice::lighter, false};

    network->push(kx::NetworkInfo{kx::NetKind::cellular, true});
    // No hold is set, so the prompt answers at once and the whole path runs through: pause,
    // question, new source, resume. Waiting for the resume is enough to know that the switch is
    // over.
    ASSERT_TRUE(runUntil([&] { return desktop->calls.contains("resume"); })) << desktop->calls.join(' ').toStdString();
    ASSERT_EQ(metered->inputs.size(), 1);
    ASSERT_TRUE(metered->inputs.first().lighterBytes.has_value());
    const QStringList switched = playedSourcesFrom(from);
    ASSERT_EQ(switched.size(), 1);
    EXPECT_NE(switched.first(), uhdId);
    // The request must name its source. An automatic pick would be listed as an empty id, which
    // differs from the 2160p id but cannot equal the id of the granted source.
    EXPECT_EQ(screen.session()->grant()->source.id, switched.first());
    EXPECT_EQ(desktop->calls.first(), "pause");
}

TEST_F(WatchRequestsTest, ANetworkChangeWhileOpeningOnlyChangesTheKey) {
    // The grant is held back for 300 ms. The network changes while the screen waits for it, and
    // the 50 ms run below ends well before the answer, so the checks see a screen that is still
    // opening.
    devservice::DevReply slow = devservice::DevReply::json(grantFor(QStringLiteral("s1")));
    slow.delayMs = 300;
    service->script("POST", watchTestPlayPath, slow, 1);
    kx::WatchScreenState& screen = open(detail().episodes.first().id);
    // Waits only for the session to exist and not for the playing phase: the change has to arrive
    // while the start is under way.
    ASSERT_TRUE(runUntil([&] { return screen.session() != nullptr; }));
    network->push(kx::NetworkInfo{kx::NetKind::cellular, true});
    kxtest::runFor(50);
    EXPECT_TRUE(metered->inputs.isEmpty());
    EXPECT_FALSE(desktop->calls.contains("pause"));
}

TEST_F(WatchRequestsTest, ATakeOverNamingThisDeviceStopsAndLeavingShowsTheStoppedView) {
    kx::WatchScreenState& screen = playing();
    ASSERT_TRUE(takeOvers->sink.has_value());
    // The first id is the device to be stopped, the second the one that took over. Here this
    // device is the one taking over, so its own playback must go on. The event further down swaps
    // the two ids and does stop it.
    takeOvers->sink->add(kx::PlayTakenOverEvent{QStringLiteral("row-other"), QStringLiteral("row-self")});
    kxtest::runFor(50);
    EXPECT_TRUE(screen.session()->isActive());
    EXPECT_FALSE(desktop->calls.contains("stop"));

    takeOvers->sink->add(kx::PlayTakenOverEvent{QStringLiteral("row-self"), QStringLiteral("row-other")});
    ASSERT_TRUE(runUntil([&] { return desktop->stopMessages.contains("Tài khoản đang xem trên thiết bị khác"); }));
    ASSERT_TRUE(runUntil([&] { return !screen.session()->isActive(); }));
    // The player keeps its stop message until the viewer leaves it.
    EXPECT_EQ(screen.phaseName(), "playing");
    // The stopped view appears only when the viewer leaves the player. Until then the phase stays
    // "playing" although the session is no longer active, so neither value can stand in for the
    // other.
    ASSERT_NE(screen.player(), nullptr);
    screen.player()->exit();
    ASSERT_TRUE(runUntil([&] { return screen.phaseName() == "stopped"; })) << screen.phaseName().toStdString();
    EXPECT_EQ(screen.stoppedView()->primaryLabel(), "Xem tiếp ở đây");
}

// A rebuilt take-over stream (a new realtime client) still holds its last event, marked
// loading: a screen that opened since must not take it for a new one.
TEST_F(WatchRequestsTest, ARebuiltTakeOverStreamDoesNotStopALaterPlayback) {
    kx::WatchScreenState& first = playing();
    ASSERT_TRUE(takeOvers->sink.has_value());
    takeOvers->sink->add(kx::PlayTakenOverEvent{QStringLiteral("row-self"), QStringLiteral("row-other")});
    ASSERT_TRUE(runUntil([&] { return !first.session()->isActive(); }));

    // Opened while the provider still holds the event that stopped the first screen. It must start
    // as active, so a value that was there before the screen opened does not count as news.
    kx::WatchScreenState& second = playing();
    ASSERT_NE(&second, &first);
    ASSERT_TRUE(second.session()->isActive());
    // The override only stores a new sink and sends nothing, so whatever listeners see after the
    // rebuild is the old event again and not a new one.
    container->invalidate(kx::playTakenOverProvider);
    kxtest::runFor(100);
    EXPECT_TRUE(second.session()->isActive());
}

// The rule in three steps: without an own id the answer is no; if the event names a stopped
// device, that id alone decides; if it names none, every device stops except the one that took
// over. So with own id "a", an event by "b" stops it and an event by "a" does not.
TEST(PlayTakenOverEventTest, OnlyAnEventAboutThisDeviceStopsIt) {
    const std::optional<QString> own = QStringLiteral("a");
    auto event = [](std::optional<QString> stopped, std::optional<QString> by) {
        return kx::PlayTakenOverEvent{std::move(stopped), std::move(by)};
    };
    EXPECT_TRUE(event(QStringLiteral("a"), QStringLiteral("b")).shouldStop(own));
    EXPECT_FALSE(event(QStringLiteral("c"), QStringLiteral("b")).shouldStop(own));
    EXPECT_TRUE(event(std::nullopt, QStringLiteral("b")).shouldStop(own));
    EXPECT_FALSE(event(std::nullopt, QStringLiteral("a")).shouldStop(own));
    // Without an id of its own a device never stops.
    EXPECT_FALSE(event(std::nullopt, QStringLiteral("b")).shouldStop(std::nullopt));
    EXPECT_FALSE(event(QStringLiteral("a"), std::nullopt).shouldStop(std::nullopt));
}

TEST_F(WatchRequestsTest, SubtitleStyleChangesReloadOnlyWhatTheyMust) {
    devservice::DevSubtitles subtitles(*service);
    devservice::playWithSubtitles(*playSettings, subtitles);
    kx::WatchScreenState& screen = playing();
    // Moves to the first HLS source, since the reloads below are about how HLS subtitles are
    // handled. The ASSERTs that follow make sure the grant has both a subtitle address and that
    // kind.
    for (const kx::PlaySource& source : kx::playSourcesOf(detail().episodes.first())) {
        if (source.kind == kx::SourceKind::hls) {
            kxtest::await(screen.start(source.id, std::nullopt, true));
            break;
        }
    }
    ASSERT_TRUE(screen.session()->grant()->subtitleUrl.has_value());
    ASSERT_EQ(screen.session()->grant()->source.kind, kx::SourceKind::hls);
    // The service's own address, kept for comparison: a styled copy must come from somewhere else.
    const QString url = *screen.session()->grant()->subtitleUrl;
    kx::SubtitleStyleController& styles = container->notifier(kx::subtitleStyleProvider);
    kx::SubtitleStyle style = kxtest::await(kx::loadedSubtitleStyle(*container));
    // The blocks below build on each other: they share this style, and the position of 200 seconds
    // set here is what the last one expects to resume at. Changing their order changes what each
    // close of the panel has to apply.
    desktop->position(200);
    kxtest::runFor(20);
    {
        SCOPED_TRACE("the panel closes without a change");
        const int opens = int(desktop->opened.size());
        kxtest::await(screen.onSubtitlePanelClosed());
        EXPECT_TRUE(desktop->reloads.isEmpty());
        EXPECT_EQ(desktop->opened.size(), opens);
    }
    {
        SCOPED_TRACE("a size change on HLS reloads a freshly styled local file");
        // Added to the loaded size instead of set to a fixed one, so the style is sure to differ
        // from what is in use. Storing it is not enough: the reload is expected once the panel
        // closes.
        style.fontSize += 6;
        kxtest::await(styles.set(style));
        kxtest::await(screen.onSubtitlePanelClosed());
        ASSERT_EQ(desktop->reloads.size(), 1);
        EXPECT_NE(desktop->reloads.first().address, url);
        EXPECT_TRUE(desktop->reloads.first().appFile);
        EXPECT_FALSE(desktop->reloads.first().infoOnly);
        EXPECT_TRUE(QFile::exists(desktop->reloads.first().address));
    }
    {
        SCOPED_TRACE("information lines only: an offset change reloads them again");
        // Turning information lines on is applied by its own close of the panel. The recorded
        // reloads are cleared only after that, so the single one left at the end is due to the 1.5
        // second offset alone.
        style.infoOnly = true;
        kxtest::await(styles.set(style));
        kxtest::await(screen.onSubtitlePanelClosed());
        style.timeOffsetSec = 1.5;
        kxtest::await(styles.set(style));
        desktop->reloads.clear();
        kxtest::await(screen.onSubtitlePanelClosed());
        ASSERT_EQ(desktop->reloads.size(), 1);
        EXPECT_TRUE(desktop->reloads.first().infoOnly);
        EXPECT_TRUE(desktop->reloads.first().appFile);
    }
    {
        SCOPED_TRACE("a styler that falls back to the address reopens at the same position");
        // From here the styler can neither fetch the text nor write a file. The size and the line
        // filter change as well, so the panel does have something to apply, and the only way left
        // is to open the film again: no reload, one more open, resumed at 200.
        styler->fail = true;
        style.infoOnly = false;
        style.fontSize += 4;
        kxtest::await(styles.set(style));
        desktop->reloads.clear();
        const int opens = int(desktop->opened.size());
        kxtest::await(screen.onSubtitlePanelClosed());
        EXPECT_TRUE(desktop->reloads.isEmpty());
        ASSERT_EQ(desktop->opened.size(), opens + 1);
        EXPECT_EQ(desktop->opened.last().resumeSec, 200);
    }
}

TEST_F(WatchRequestsTest, TheSubtitleSwitchFollowsTheSetting) {
    playing();
    kx::SubtitleStyleController& styles = container->notifier(kx::subtitleStyleProvider);
    kx::SubtitleStyle style = kxtest::await(kx::loadedSubtitleStyle(*container));
    desktop->calls.clear();
    // Flips whatever the stored value is, and the expected call is worked out from the new one, so
    // the test holds for either default.
    style.show = !style.show;
    kxtest::await(styles.set(style));
    ASSERT_TRUE(runUntil([&] { return !desktop->calls.isEmpty(); }));
    EXPECT_EQ(desktop->calls, QStringList{style.show ? "subtitles:on" : "subtitles:off"});
    style.fontSize += 2;  // the look alone does not switch
    kxtest::await(styles.set(style));
    kxtest::runFor(50);
    EXPECT_EQ(desktop->calls.size(), 1);
}

TEST_F(WatchRequestsTest, TheDubPreferenceSelectsTheVoiceOverOncePerEpisode) {
    *settingsValue = settingsValue->withValue(kx::SettingKeys::preferredAudio, kx::PreferredAudio::dub);
    playing();
    // Starts from the engine's current status, so only the audio tracks change and the playback
    // around them stays as it was.
    kx::DesktopPlayerStatus status = desktop->status();
    kx::AudioTrackInfo original;
    original.id = QStringLiteral("1");
    original.title = QStringLiteral("Tiếng gốc");
    original.language = QStringLiteral("zh");
    kx::AudioTrackInfo dub;
    dub.id = QStringLiteral("2");
    dub.title = QStringLiteral("Thuyết minh");
    dub.language = QStringLiteral("vi");
    status.audioTracks = {original, dub};
    status.audioTrackId = QStringLiteral("1");
    desktop->calls.clear();
    // The first status that lists tracks has the original, "1", selected. The preference for a dub
    // picks track "2", and the check needs no wait because the selection is made within this call.
    desktop->setStatus(status);
    EXPECT_EQ(desktop->calls, QStringList{"audio:2"});
    // The viewer picks the original: it stays.
    status.audioTrackId = QStringLiteral("1");
    // The same status as before, now standing for the viewer's own pick, followed by a position
    // report. Neither may bring a second "audio:2", or the viewer could not keep the original
    // sound.
    desktop->setStatus(status);
    desktop->position(30);
    EXPECT_EQ(desktop->calls, QStringList{"audio:2"});
}

TEST_F(WatchRequestsTest, AMirrorSwitchIsRememberedAndShownAsASnack) {
    kx::WatchScreenState& screen = playing();
    // The window's messenger, and the screen's view in the same window.
    QQuickWindow window;
    auto* host = new kx::SnackBarMessenger();
    // Two different parents: the parent item places the host in the window's scene, and the
    // QObject parent makes the window's content item delete it. The view gets only the first, as
    // it remains owned by views.
    host->setParentItem(window.contentItem());
    host->setParent(window.contentItem());
    views.back()->setParentItem(window.contentItem());
    kx::SnackBarMessenger* snacks = kx::SnackBarMessenger::of(views.back().get());
    ASSERT_EQ(snacks, host);
    // A snack without a time limit is put up first. The mirror message must take its place at once
    // and not wait behind it.
    snacks->show(QStringLiteral("Đã lưu"), kx::SnackBarMessenger::untilClosed);
    kx::PlayMirror mirror;
    mirror.id = QStringLiteral("m2");
    mirror.label = QStringLiteral("Máy 2");
    screen.onMirrorSwitched(mirror);
    EXPECT_EQ(snacks->text(), "Đã chuyển sang máy phát Máy 2");
    EXPECT_TRUE(runUntil([&] {
        return kxtest::await(container->read(kx::mirrorMemoryProvider)->recent(60000)) == QStringLiteral("m2");
    }));
    // Longer than the mirror message stays up. Nothing may be showing then, so the snack it
    // replaced must not return either.
    kxtest::runFor(3200);
    EXPECT_FALSE(snacks->showing());
}

TEST_F(WatchRequestsTest, TheSharedCopyPublishesOnceAFrameAndOnlyChanges) {
    const kx::MovieDetail movie = detail();
    // The controller is told of the play before the shared copy opens on the same episode, so both
    // agree on what is playing.
    container->notifier(kx::sharedPlayerControllerProvider).play(watchTestAlias, movie.episodes.first().id);
    kx::WatchScreenState& screen = open(movie.episodes.first().id, true);
    ASSERT_TRUE(runUntil([&] { return screen.phaseName() == "playing"; }));
    auto notifier = container->read(kx::sharedPlaybackViewProvider);
    frames->finishFrame();
    ASSERT_TRUE(runUntil([&] { return notifier->value() && notifier->value()->phase == kx::SharedPhase::playing; }));
    EXPECT_EQ(notifier->value()->title, movie.card.title + " · " + movie.episodes.first().title);
    // Created after the first playing view has gone out, so it counts only what is published from
    // here on.
    QSignalSpy published(notifier.get(), &kx::SharedPlaybackViewNotifier::changed);

    screen.publishShared();
    screen.publishShared();
    frames->finishFrame();
    kxtest::runFor(50);
    EXPECT_EQ(published.count(), 0) << "an equal view sends nothing";

    // The episode reported by the copy itself keeps the generation: no restart.
    const int starts = screen.startCount();
    // The generation marks a play asked for through the controller. When the copy itself moves to
    // the next episode, the controller's episode id follows but the generation stays, while the
    // copy counts exactly one more start.
    const int generation = container->read(kx::sharedPlayerControllerProvider)->generation;
    kxtest::await(screen.playEpisode(movie.episodes.at(1)));
    EXPECT_EQ(container->read(kx::sharedPlayerControllerProvider)->generation, generation);
    EXPECT_EQ(container->read(kx::sharedPlayerControllerProvider)->episodeId, movie.episodes.at(1).id);
    EXPECT_EQ(screen.startCount(), starts + 1);
    // Loading then playing within one frame: only the last view goes out.
    frames->finishFrame();
    // Waits for the first signal, then runs on a little so that a second one would be caught. An
    // exact count checked at once could pass too early.
    ASSERT_TRUE(runUntil([&] { return published.count() >= 1; }));
    kxtest::runFor(50);
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(notifier->value()->title, movie.card.title + " · " + movie.episodes.at(1).title);
    EXPECT_EQ(notifier->value()->phase, kx::SharedPhase::playing);
}

// Another title asked for: its page's frame reads the published view at once, so the
// previous play's view (its engine still at the old file's place) goes at once, and the
// copy's hand-over waiting for the frame end does not bring it back.
TEST_F(WatchRequestsTest, TheSharedCopyWithdrawsThePreviousPlaysViewAtOnce) {
    const kx::MovieDetail movie = detail();
    const kx::MovieDetail other = detail(QStringLiteral("thien-dao-cuu-trong"));
    // Kept as a reference, because the test later asks the same controller for another title while
    // the copy is still on the first one.
    auto& controller = container->notifier(kx::sharedPlayerControllerProvider);
    controller.play(watchTestAlias, movie.episodes.first().id);
    kx::WatchScreenState& screen = open(movie.episodes.first().id, true);
    ASSERT_TRUE(runUntil([&] { return screen.phaseName() == "playing"; }));
    auto notifier = container->read(kx::sharedPlaybackViewProvider);
    frames->finishFrame();
    ASSERT_TRUE(runUntil([&] { return notifier->value() && notifier->value()->phase == kx::SharedPhase::playing; }));
    // The title is how the old view is told from the new: both plays reach the playing phase, so
    // the phase alone would not show which one is published.
    const QString oldTitle = notifier->value()->title;

    // The host hands the new play to its copy as the controller changes, within that call.
    controller.play(other.card.alias, other.episodes.first().id);
    // The test plays the host's part here and passes the generation the controller has just moved
    // to. No frame ends between the two calls, so the next check sees what was withdrawn at once.
    screen.update(other.card.alias, other.episodes.first().id, false, container->read(kx::sharedPlayerControllerProvider)->generation);
    // No view at all counts as withdrawn, and so does a view in another phase. Only a playing view
    // with the old title is wrong.
    const auto showsOldPlay = [&] {
        return notifier->value() && notifier->value()->phase == kx::SharedPhase::playing && notifier->value()->title == oldTitle;
    };
    EXPECT_FALSE(showsOldPlay()) << "the previous play's view is still published";
    frames->finishFrame();
    kxtest::runFor(50);
    EXPECT_FALSE(showsOldPlay()) << "the previous play's view came back after the frame";
    // Ends frames by hand until the new title plays, at most 20 rounds of 50 ms, about a second.
    // The old view is looked for in every round, so a brief return in the middle is caught as well
    // as one at the end.
    for (int frame = 0; frame < 20 && !(notifier->value() && notifier->value()->phase == kx::SharedPhase::playing); ++frame) {
        frames->finishFrame();
        kxtest::runFor(50);
        EXPECT_FALSE(showsOldPlay());
    }
    ASSERT_TRUE(notifier->value() && notifier->value()->phase == kx::SharedPhase::playing);
    EXPECT_EQ(notifier->value()->title, other.card.title + " · " + other.episodes.first().title);
}

// (The service's errors always carry a message, so the failed-start title for an empty one
// cannot be reached from here.)
TEST_F(WatchRequestsTest, TheSharedCopyFailingPublishesTheFailure) {
    const kx::MovieDetail movie = detail();
    // Scripted before the screen opens, as the very first play request has to be refused. The
    // message in this answer is the text the published view must carry.
    service->script("POST", watchTestPlayPath,
                    devservice::DevReply::error(409, QStringLiteral("SOURCE_GONE"), QStringLiteral("Bản phát đã gỡ.")));
    container->notifier(kx::sharedPlayerControllerProvider).play(watchTestAlias, movie.episodes.first().id);
    kx::WatchScreenState& screen = open(movie.episodes.first().id, true);
    ASSERT_TRUE(runUntil([&] { return screen.phaseName() == "failed"; }));
    // The failure is published at the end of a frame like other views, so with manual pacing it
    // would never arrive without this call.
    frames->finishFrame();
    auto notifier = container->read(kx::sharedPlaybackViewProvider);
    ASSERT_TRUE(runUntil([&] { return notifier->value() && notifier->value()->phase == kx::SharedPhase::failed; }));
    EXPECT_EQ(notifier->value()->message, "Bản phát đã gỡ.");
    EXPECT_EQ(notifier->value()->title, movie.card.title + " · " + movie.episodes.first().title);
    EXPECT_TRUE(notifier->value()->canRetry);
}

}  // namespace

namespace {

// The up-next card and the mirror snack over the playing player, saved for people to look at.
TEST_F(WatchRequestsTest, ViewsOverThePlayingPlayer) {
    const kx::MovieDetail movie = detail();
    kxtest::QmlViewFixture fixture(QSize(1280, 800));
    ASSERT_TRUE(fixture.load(QUrl(QStringLiteral("qrc:/Korvanta/features/player/WatchScreen.qml")),
                             {{"movieAlias", watchTestAlias}, {"episodeId", movie.episodes.first().id}}))
        << fixture.errors().toStdString();
    // The state is made by the QML screen and not by the test, so it is fetched from the root
    // item's property. It is what the end of the file and the mirror switch act on below.
    auto* state = fixture.root()->property("watchState").value<kx::WatchScreenState*>();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(runUntil([&] { return fixture.find(QStringLiteral("win-player-screen")) != nullptr; }));
    // The window's snack host, as the app window holds one.
    QQmlComponent hostComponent(fixture.view().engine(), QUrl(QStringLiteral("qrc:/Korvanta/ui/KxSnackBarHost.qml")));
    auto* host = qobject_cast<QQuickItem*>(hostComponent.create());
    ASSERT_NE(host, nullptr) << hostComponent.errorString().toStdString();
    // The host is given its size and a high z by hand, so it covers the whole scene and its snack
    // is drawn above the player. The parent also deletes it with the scene.
    host->setParentItem(fixture.root());
    host->setParent(fixture.root());
    host->setSize(QSizeF(1280, 800));
    host->setZ(1000);

    desktop->position(1180);
    desktop->setState(kx::PlayerState::ended);
    ASSERT_TRUE(state->upNext()->isPending());
    // The real wait lets the card be drawn. The countdown runs on the test clock, which is not
    // advanced here, so the card cannot run out before the picture is taken.
    kxtest::runFor(300);
    const QString upNextShot = fixture.grab(QStringLiteral("watch_up_next.png"));
    EXPECT_FALSE(upNextShot.isEmpty());

    // Playing again cancels the countdown, so the second picture shows the snack without the
    // up-next card.
    desktop->setState(kx::PlayerState::playing);
    kx::PlayMirror mirror;
    mirror.id = QStringLiteral("m2");
    mirror.label = QStringLiteral("Máy chủ Hà Nội 2");
    state->onMirrorSwitched(mirror);
    kxtest::runFor(300);
    EXPECT_NE(fixture.find(QStringLiteral("kx-snack-bar")), nullptr);
    const QString snackShot = fixture.grab(QStringLiteral("watch_mirror_snack.png"));
    EXPECT_FALSE(snackShot.isEmpty());
}

}  // namespace

namespace {

// A native player (the recording engine): it stays open while the next episode starts, and
// closes with its position before a suggestion or the metered question is carried out.
TEST_F(WatchRequestsTest, ANativePlayerStaysOpenForTheNextEpisodeAndClosesForASuggestion) {
    // Replaces the desktop engine chosen in SetUp(), and has to happen before playing() opens the
    // screen.
    watchEngine = engine;
    kx::WatchScreenState& screen = playing();
    const kx::MovieDetail movie = detail();
    // Opening may already have asked the metered question, so later checks compare with this
    // number. The recorded calls are cleared for the same reason.
    const int asked = int(metered->inputs.size());
    engine->calls.clear();
    kxtest::await(screen.playEpisode(movie.episodes.at(1)));
    EXPECT_EQ(screen.phaseName(), "playing");
    EXPECT_EQ(metered->inputs.size(), asked) << "the native player skips the question when none is due";
    EXPECT_FALSE(engine->calls.contains("stop")) << engine->calls.join(' ').toStdString();
    EXPECT_EQ(engine->opened.last().episodeId, movie.episodes.at(1).id);

    // With the question due the native player closes first, then the start asks it.
    *meteredDue = true;
    kxtest::await(screen.playEpisode(movie.episodes.at(2)));
    EXPECT_EQ(metered->inputs.size(), asked + 1);
    EXPECT_TRUE(engine->calls.contains("stop"));
    EXPECT_FALSE(screen.switchingEpisode());

    // Gives the screen a page to return to, since the download suggestion ends by leaving the
    // player.
    router->go(QStringLiteral("/"));
    router->push(QStringLiteral("/xem"));
    engine->send(kx::PlayerPosition{90, 1200});
    kxtest::runFor(20);
    // Marks the log just before the suggestion, so a progress save found later was sent because of
    // it and not by an earlier episode.
    const qsizetype from = service->requestLog().size();
    kxtest::await(screen.onSuggestion(kx::PlayerSuggestionEvent{kx::PlayerSuggestion::download, 0}));
    EXPECT_EQ(prompt->downloads, 1);
    EXPECT_TRUE(runUntil([&] { return router->location() == "/"; }));
    const QStringList paths = pathsFrom(from);
    const qsizetype progress = paths.indexOf(watchTestProgressPath);
    // Guards the lookup below, since indexOf() gives -1 when no progress was saved. The index
    // counts from the mark: with from = 12 and progress = 1, the request is entry 13 of the log.
    // Its position must be the 90 seconds reported last.
    ASSERT_GE(progress, 0) << paths.join(' ').toStdString();
    EXPECT_EQ(service->requestLog().at(from + progress).jsonBody().value("positionSec").toDouble(), 90);
}

}  // namespace
