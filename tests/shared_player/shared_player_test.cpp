// The shared player's controller, placement, published view and engine lifetime.
#include "../player_blocks/status_engine_fake.h"
#include "core/layout/form_factor.h"
#include "services/player/desktop_player_engine_provider.h"
#include "services/player/native_window_fullscreen.h"
#include "services/player/shared_playback_view.h"
#include "services/player/shared_player_controller.h"
#include "services/player/shared_player_providers.h"
#include "platform/async/completion.h"
#include "test_support.h"
#include "ui/frame_scheduler.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

using kx::SharedPlacement;
using kx::SharedPlayerState;
using kxtest::await;
using kxtest::runFor;
using kxtest::runUntil;

namespace {

// The controller over a frame clock the test ends by hand.
class SharedPlayerControllerTest : public ::testing::Test {
protected:
    // With manual pacing a frame ends only when the test calls finishFrame(), so a test can look
    // at a stop that is still waiting for the end of its frame.
    std::shared_ptr<kx::FrameScheduler> frames =
        std::make_shared<kx::FrameScheduler>(kx::FrameScheduler::Pacing::manual);
    // Members are built in the order they are declared, so frames must stand above the container
    // that hands it out, and the container above the controller taken from it. The override makes
    // the code under test wait on the same scheduler the test drives.
    kx::ProviderContainer container{{kx::frameSchedulerProvider.overrideWithValue(frames)}};
    kx::SharedPlayerController& controller = container.notifier(kx::sharedPlayerControllerProvider);

    // Reads afresh on each call, so a test sees the state as it is at that moment; nullopt means
    // nothing plays.
    std::optional<SharedPlayerState> state() { return container.read(kx::sharedPlayerControllerProvider); }
};

// A release that ends when the test opens its gate.
QCoro::Task<> sharedGatedRelease(std::shared_ptr<kx::Completion> gate, bool fail) {
    // The gate is a by-value parameter, so the coroutine keeps its own share of it for as long as
    // it is suspended here.
    co_await *gate;
    // The exception is kept in the task and reaches whoever awaits it, so a failing release shows
    // itself only after the gate opens.
    if (fail)
        throw std::runtime_error("release failed");
}

// Starts the stop and reports when it returned.
std::shared_ptr<bool> sharedStopStarted(kx::SharedPlayerController& controller) {
    // The flag is on the heap because the callbacks may run long after this function has returned.
    auto done = std::make_shared<bool>(false);
    // Both callbacks set the flag, so it tells that the stop has ended, whether normally or with
    // an exception.
    kx::spawn(controller.stopForOtherPlayer(), [done] { *done = true; }, [done](std::exception_ptr) { *done = true; });
    return done;
}

}  // namespace

// Walks one controller through its operations in a row, so each expectation builds on the state
// left by the lines before it. The state's values are alias, episode, generation and full screen,
// in that order.
TEST_F(SharedPlayerControllerTest, OperationsFollowTheTransitionTable) {
    EXPECT_EQ(state(), std::nullopt);
    controller.episodeChanged("e9");  // nothing plays: nothing changes
    controller.enterFullscreen();
    EXPECT_EQ(state(), std::nullopt);

    controller.play("a", "e1");
    EXPECT_EQ(state(), (SharedPlayerState{"a", "e1", 1, false}));
    controller.play("a", "e1");  // the same again: a new generation
    EXPECT_EQ(state(), (SharedPlayerState{"a", "e1", 2, false}));

    controller.enterFullscreen();
    EXPECT_EQ(state(), (SharedPlayerState{"a", "e1", 2, true}));
    int changes = 0;
    // Listening does not itself count as a change: the counter is still 0 after the two calls that
    // alter nothing. The subscription is held in a variable because dropping it would end the
    // counting.
    kx::ProviderSubscription counting = container.listen(kx::sharedPlayerControllerProvider, [&](const auto&) { ++changes; });
    controller.enterFullscreen();  // already full screen
    controller.episodeChanged("e1");  // the episode it has
    EXPECT_EQ(changes, 0);

    controller.episodeChanged("e2");  // keeps generation and full screen
    EXPECT_EQ(state(), (SharedPlayerState{"a", "e2", 2, true}));
    controller.play("b", "x1");  // from full screen: another title, not full screen
    EXPECT_EQ(state(), (SharedPlayerState{"b", "x1", 3, false}));
    controller.exitFullscreen();  // not full screen
    // The two changes are the switch to e2 and the play of b; leaving full screen when not in it
    // added none.
    EXPECT_EQ(changes, 2);
    controller.enterFullscreen();
    controller.exitFullscreen();
    EXPECT_EQ(state(), (SharedPlayerState{"b", "x1", 3, false}));

    controller.clear();
    EXPECT_EQ(state(), std::nullopt);
    controller.play("b", "x1");
    // The play of b had generation 3 before the clear, so the next one gets 4. Starting over would
    // let a new play compare equal to an earlier one of the same title and episode.
    EXPECT_EQ(state()->generation, 4);  // the counter is never reset
}

TEST(SharedPlayerStateTest, CopyKeepsAliasAndGenerationAndHashFollowsEquality) {
    const SharedPlayerState state{"a", "e1", 3, false};
    // Only the episode was passed, so alias, generation and full screen come from the original.
    EXPECT_EQ(state.copyWith("e2"), (SharedPlayerState{"a", "e2", 3, false}));
    // A nullopt episode means keep the present one, which lets full screen be changed alone.
    EXPECT_EQ(state.copyWith(std::nullopt, true), (SharedPlayerState{"a", "e1", 3, true}));
    EXPECT_EQ(qHash(state), qHash(SharedPlayerState{"a", "e1", 3, false}));
    EXPECT_NE(state, (SharedPlayerState{"a", "e1", 4, false}));
}

// Pins the order inside a stop: the state goes first, the listener then notes the release, the
// stop waits for the frame to end, and only after that for the release itself.
TEST_F(SharedPlayerControllerTest, StopEndsThePlayAndWaitsForTheReleaseNotedInTheFrame) {
    controller.play("a", "e1");
    auto gate = kx::Completion::make();
    // The host drops the watch screen in the frame; its disposal notes the release.
    kx::ProviderSubscription host = container.listen(kx::sharedPlayerControllerProvider, [&](const auto& next) {
        // Reacts only to the state going away, which happens during the stop. The release is
        // therefore noted before the frame ends, in time for the stop to wait for it.
        if (!next)
            controller.noteReleased(sharedGatedRelease(gate, false));
    });
    auto done = sharedStopStarted(controller);
    // Lets the event loop turn so that the stop gets as far as it can by itself; the next three
    // checks show it has cleared the state and is held by the frame.
    runFor(20);
    EXPECT_EQ(state(), std::nullopt);
    EXPECT_TRUE(frames->hasWaiters());
    EXPECT_FALSE(*done);
    // Removes the first of the two waits; the closed gate must still hold the stop back.
    frames->finishFrame();
    runFor(20);
    EXPECT_FALSE(*done) << "returned before the release ended";
    gate->complete();
    EXPECT_TRUE(runUntil([&] { return *done; }));
}

TEST_F(SharedPlayerControllerTest, StopWithoutAStateWaitsForTheLastReleaseAndAFailedOneCountsAsDone) {
    auto gate = kx::Completion::make();
    // The release is noted with nothing playing, and it will throw once the gate opens.
    controller.noteReleased(sharedGatedRelease(gate, true));
    auto first = sharedStopStarted(controller);
    auto second = sharedStopStarted(controller);  // two quick calls
    runFor(30);
    EXPECT_FALSE(frames->hasWaiters()) << "no state: no frame to wait for";
    EXPECT_FALSE(*first);
    EXPECT_FALSE(*second);
    gate->complete();
    // One gate frees both calls, and the release's exception must not leave either of them
    // hanging.
    EXPECT_TRUE(runUntil([&] { return *first && *second; }));
}

TEST_F(SharedPlayerControllerTest, TwoQuickStopsWithAStateBothComplete) {
    controller.play("a", "e1");
    auto first = sharedStopStarted(controller);
    auto second = sharedStopStarted(controller);
    runFor(20);
    // A single frame end has to be enough for both stops, since the test ends no other.
    frames->finishFrame();
    EXPECT_TRUE(runUntil([&] { return *first && *second; }));
    EXPECT_EQ(state(), std::nullopt);
}

TEST_F(SharedPlayerControllerTest, StopSoonReturnsAtOnceAndStopsOnALaterTurn) {
    controller.play("a", "e1");
    kx::stopSharedPlayerSoon(controller);
    // No event loop has run since the call, so the state must still be there; runUntil below gives
    // the later turn its chance.
    EXPECT_TRUE(state().has_value());
    EXPECT_TRUE(runUntil([&] { return !state().has_value(); }));
}

TEST(FrameSchedulerTest, TheAppClockEndsAFrameByItself) {
    kx::FrameScheduler frames;
    QElapsedTimer clock;
    clock.start();
    // This scheduler has the default pacing and nobody calls finishFrame(), so the wait can end
    // only if the scheduler ends the frame itself.
    await(frames.endOfFrame(), 1000);
    // Well under the 1000 ms limit above, so a wait that merely ran out of time could not pass.
    EXPECT_LT(clock.elapsed(), 500);
}

// One row of the table: a URL path, the title's alias, and whether the path is that title's page.
// Both strings are UTF-8.
struct MoviePageCase {
    const char* path;
    const char* alias;
    bool page;
};

class IsMoviePageOfTest : public ::testing::TestWithParam<MoviePageCase> {};

TEST_P(IsMoviePageOfTest, AnswersForThePath) {
    EXPECT_EQ(kx::isMoviePageOf(QString::fromUtf8(GetParam().path), QString::fromUtf8(GetParam().alias)), GetParam().page);
}

// One trailing slash is accepted, while two, or a further segment such as /anh, are not. Escapes
// are decoded before comparing: %C4%91 becomes đ. The cut-off %E0%A4 is paired with U+FFFD, the
// character a lenient decoder would put in its place, so lenient decoding would wrongly match; %zz
// likewise must not match its own raw text.
INSTANTIATE_TEST_SUITE_P(
    Paths, IsMoviePageOfTest,
    ::testing::Values(MoviePageCase{"/phim/abc", "abc", true}, MoviePageCase{"/phim/abc/", "abc", true},
                      MoviePageCase{"/phim/a%20b", "a b", true}, MoviePageCase{"/phim/a%20b/", "a b", true},
                      MoviePageCase{"/phim/abc/anh", "abc", false}, MoviePageCase{"/phim/abc//", "abc", false},
                      MoviePageCase{"/phim/abcd", "abc", false}, MoviePageCase{"/", "abc", false},
                      MoviePageCase{"/", "", false}, MoviePageCase{"/phim/%C4%91", "đ", true},
                      // A malformed escape names no title, and never fails.
                      MoviePageCase{"/phim/%E0%A4", "\xEF\xBF\xBD", false}, MoviePageCase{"/phim/%zz", "%zz", false}));

TEST(SharedPlacementTest, PlacementFollowsStateAndLocation) {
    const SharedPlayerState playing{"abc", "e1", 1, false};
    EXPECT_EQ(kx::sharedPlacementFor(std::nullopt, "/phim/abc"), SharedPlacement::hidden);
    EXPECT_EQ(kx::sharedPlacementFor(playing, "/phim/abc/"), SharedPlacement::inline_);
    EXPECT_EQ(kx::sharedPlacementFor(playing, "/phim/abc/anh"), SharedPlacement::mini);
    EXPECT_EQ(kx::sharedPlacementFor(playing, "/"), SharedPlacement::mini);
    // The path is the title's own page, which would give inline_, but full screen takes precedence
    // over the location.
    EXPECT_EQ(kx::sharedPlacementFor(playing.copyWith(std::nullopt, true), "/phim/abc"), SharedPlacement::fullscreen);
}

TEST(SharedPlaybackViewTest, EqualityLeavesTheActionsOutAndComparesVariantsByIdAndLabel) {
    kxtest::StatusEngineFake engine;
    kx::SharedPlaybackView a;
    a.phase = kx::SharedPhase::playing;
    a.title = "Phim · Tập 1";
    a.engine = &engine;
    a.canRetry = true;
    a.variants = {{"auto", "Tự động", std::nullopt}, {"s1", "1080p", kx::SourceKind::hls}};
    a.selectedVariantId = "auto";
    a.onRetry = [] {};
    kx::SharedPlaybackView b = a;
    // From here b differs from a in its actions and in one variant's kind, none of which may
    // affect equality.
    b.onRetry = {};
    b.onClose = [] {};
    b.onSelectVariant = [](const kx::PlayerVariantOption&) {};
    b.variants[1].kind = kx::SourceKind::mkv;  // the kind takes no part
    EXPECT_EQ(a, b);
    // Equal views must hash alike, so the hash has to leave out the same fields as the comparison.
    EXPECT_EQ(qHash(a), qHash(b));

    // Each entry alters one thing that must make the views unequal. Setting onBuyVip or
    // onSwitchSource counts because a has neither, unlike the actions changed in b above. A
    // message that is set but empty also differs from one that was not set.
    const std::vector<std::function<void(kx::SharedPlaybackView&)>> changes = {
        [](auto& v) { v.phase = kx::SharedPhase::loading; },
        [](auto& v) { v.title = "Khác"; },
        [](auto& v) { v.engine = nullptr; },
        [](auto& v) { v.message = QString(); },
        [](auto& v) { v.canRetry = false; },
        [](auto& v) { v.onBuyVip = [] {}; },
        [](auto& v) { v.onSwitchSource = [] {}; },
        [](auto& v) { v.selectedVariantId = "s1"; },
        [](auto& v) { v.variants[1].label = "720p"; },
        [](auto& v) { v.variants.removeLast(); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // Starts from a new copy each round, so one change cannot hide that another goes
        // unnoticed.
        kx::SharedPlaybackView changed = a;
        changes[i](changed);
        EXPECT_FALSE(changed == a) << "change " << i;
    }

    kx::SharedPlaybackViewNotifier notifier;
    QSignalSpy spy(&notifier, &kx::SharedPlaybackViewNotifier::changed);
    notifier.setValue(a);
    notifier.setValue(b);  // equal: no news
    // The first value is the one signal; b equals a, so setting it emits nothing even though its
    // actions differ.
    EXPECT_EQ(spy.count(), 1);
}

namespace {

// Engines the fake factory made and disposed.
struct SharedEngineLedger {
    int made = 0;
    int disposed = 0;
};

// Counts its making and its disposal in a ledger shared with the test, so the numbers can still be
// read when the engine is gone.
class SharedLedgerEngine : public kxtest::StatusEngineFake {
public:
    // Counts through the member because the parameter is empty once it has been moved from.
    explicit SharedLedgerEngine(std::shared_ptr<SharedEngineLedger> ledger) : m_ledger(std::move(ledger)) { ++m_ledger->made; }
    QCoro::Task<> dispose() override {
        ++m_ledger->disposed;
        // Makes the function a coroutine that finishes without waiting, so disposal is complete as
        // soon as it has been counted.
        co_return;
    }

private:
    std::shared_ptr<SharedEngineLedger> m_ledger;
};

}  // namespace

TEST(SharedPlayerEngineTest, OneEngineServesEveryWatcherAndIsDisposedAfterTheLast) {
    auto ledger = std::make_shared<SharedEngineLedger>();
    kx::ProviderContainer container{{kx::desktopPlayerEngineFactoryProvider.overrideWithValue(
        [ledger](kx::Ref&) -> std::unique_ptr<kx::DesktopPlayerEngine> { return std::make_unique<SharedLedgerEngine>(ledger); })}};
    // Both providers must behave alike, and they share one container and one ledger.
    for (const auto* provider : {&kx::sharedPlayerEngineProvider, &kx::desktopPlayerEngineProvider}) {
        // The counts carry over between rounds: the first starts at 0, the second at 1. The same
        // number serves as the baseline for disposals, because each round ends with its engine
        // disposed.
        const int before = ledger->made;
        // These pointers still hold the engine when its disposal is awaited below, so that
        // disposal must come from the provider and not from the last pointer going away.
        std::shared_ptr<kx::DesktopPlayerEngine> first;
        std::shared_ptr<kx::DesktopPlayerEngine> second;
        auto one = container.listen(*provider, [](const auto&) {}, false);
        auto two = container.listen(*provider, [](const auto&) {}, false);
        first = container.read(*provider);
        second = container.read(*provider);
        EXPECT_EQ(first, second);
        EXPECT_EQ(ledger->made, before + 1);
        one.reset();
        // Gives a disposal that is wrongly scheduled time to happen before the count is checked.
        runFor(20);
        EXPECT_EQ(ledger->disposed, before) << "disposed while watched";
        two.reset();
        EXPECT_TRUE(runUntil([&] { return ledger->disposed == before + 1; }));
        // With no watcher left the provider itself is dropped, not just its engine.
        EXPECT_FALSE(container.exists(*provider));
    }
}

TEST(SharedPlayerSupportTest, OnlyTheBuiltInPlayerOffTvHasASharedPlayer) {
    // The built-in player is on in both rows, so the device kind alone decides the answer.
    for (const auto& [kind, supported] :
         {std::pair{kx::DeviceKind::desktop, true}, std::pair{kx::DeviceKind::tv, false}}) {
        kx::ProviderContainer container{{kx::deviceKindProvider.overrideWithValue(kind),
                                         kx::usesMpvPlayerProvider.overrideWithValue(true)}};
        EXPECT_EQ(container.read(kx::sharedPlayerSupportedProvider), supported);
    }
    // The opposite case: a phone is not a TV, but without the built-in player there is still no
    // shared one.
    kx::ProviderContainer native{{kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::phone),
                                  kx::usesMpvPlayerProvider.overrideWithValue(false)}};
    EXPECT_FALSE(native.read(kx::sharedPlayerSupportedProvider));
}

TEST(SharedWindowFullscreenTest, TheWindowEntersAndLeavesAndBackToItsVisibility) {
    kx::ProviderContainer container;
    // The cast gives null for any other type, so this checks which implementation the provider
    // chose for the host the test runs on.
    EXPECT_NE(dynamic_cast<kx::NativeWindowFullscreen*>(container.read(kx::sharedWindowFullscreenProvider).get()), nullptr);
    kx::ProviderContainer ios{{kx::hostOsProvider.overrideWithValue(kx::HostOs::ios)}};
    EXPECT_NE(dynamic_cast<kx::NoopWindowFullscreen*>(ios.read(kx::sharedWindowFullscreenProvider).get()), nullptr);

    QWindow window;
    window.resize(400, 300);
    window.show();
    // The switch gets a function that returns the window, not the window itself, so having no
    // window is a case it can meet, as tested at the end.
    kx::NativeWindowFullscreen fullscreen([&window] { return &window; });
    await(fullscreen.enter(), 5000);
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowFullScreen));
    await(fullscreen.exit(), 5000);
    EXPECT_FALSE(window.windowStates().testFlag(Qt::WindowFullScreen));
    EXPECT_EQ(window.visibility(), QWindow::Windowed);

    // Entering again while this switch holds the window in full screen (the next
    // episode's player) still leaves it on exit.
    await(fullscreen.enter(), 5000);
    // The window is already in full screen by the switch's own doing. Were that taken for the
    // state to go back to, the exit below would leave it there.
    await(fullscreen.enter(), 5000);
    await(fullscreen.exit(), 5000);
    EXPECT_EQ(window.visibility(), QWindow::Windowed);

    // Without a window both return at once and never fail.
    kx::NativeWindowFullscreen none([] { return static_cast<QWindow*>(nullptr); });
    EXPECT_NO_THROW(await(none.enter(), 1000));
    EXPECT_NO_THROW(await(none.exit(), 1000));
}

// A window in full screen before the switch was asked (a TV's) stays so when the switch
// leaves, each time.
TEST(SharedWindowFullscreenTest, AWindowAlreadyInFullScreenStaysSo) {
    QWindow window;
    window.resize(400, 300);
    window.showFullScreen();
    // Showing in full screen may take effect only after some events, and the switch must find the
    // window already in that state. An assertion is used because the rounds below mean nothing
    // without it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowStates().testFlag(Qt::WindowFullScreen); }));
    kx::NativeWindowFullscreen fullscreen([&window] { return &window; });
    // The second round checks that the first exit did not make the switch treat the window's full
    // screen as its own.
    for (int round = 0; round < 2; ++round) {
        await(fullscreen.enter(), 5000);
        await(fullscreen.exit(), 5000);
        EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowFullScreen)) << "round " << round;
    }
}
