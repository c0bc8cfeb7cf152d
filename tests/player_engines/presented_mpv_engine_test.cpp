// The presented engine over a router of its own: one page per presentation, the inner
// engine's events passed on, exactly one PlayerClosed per presentation whichever way the
// page goes, and the landscape scope that changes nothing off iOS phones.
#include "core/layout/form_factor.h"
#include "core/player/mpv_player_engine.h"
#include "features/player/apple/mobile_landscape_scope.h"
#include "services/player/apple/mobile_mpv_player.h"
#include "services/player/apple/presented_player_page.h"
#include "features/player/apple/system_chrome_control.h"
#include "platform/provider/provider_container.h"
#include "platform/router/router.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace presented_engine_test {

using kx::PlayerClosed;
using kx::PlayerEvent;
using kx::PlayerPosition;

// A libmpv engine without a picture or sound that counts its disposals.
class CountedInner : public kx::MpvPlayerEngine {
public:
    // The base class is built before this class's own members, so its options come from a static
    // function. The counter is borrowed and must outlive the engine.
    explicit CountedInner(int* disposals) : kx::MpvPlayerEngine(options()), m_disposals(disposals) {}
    QCoro::Task<> dispose() override {
        // Counted when dispose is called and before the base class has finished its work, so a
        // count of 1 shows that the call was made, not that the teardown is over.
        ++*m_disposals;
        return kx::MpvPlayerEngine::dispose();
    }

private:
    static kx::MpvPlayerEngineOptions options() {
        kx::MpvPlayerEngineOptions made;
        made.nullAudio = true;
        return made;
    }
    int* m_disposals;
};

// A single page at the root gives the tests their baseline: depth 1 means no player is shown,
// depth 2 means the player lies on top of it.
kx::RouterConfig homeOnly() {
    kx::RouterConfig config;
    config.routes.push_back(
        kx::Route::page("/", [](const kx::RouteState&) { return kx::RoutePage{QUrl("test:home"), {}}; }));
    return config;
}

kx::PlaybackRequest request(QString url = QStringLiteral("https://media.example.vn/a/master.m3u8")) {
    kx::PlaybackRequest made;
    made.movieId = QStringLiteral("m1");
    made.episodeId = QStringLiteral("e1");
    made.sourceId = QStringLiteral("s1");
    made.kind = kx::SourceKind::hls;
    made.url = std::move(url);
    // A close reported before the first position event carries this value, as the test of the page
    // left beneath another expects with {30, 0}.
    made.resumeSec = 30;
    return made;
}

// Member order matters here. Members are destroyed in reverse, so the engine, declared last, goes
// before the router, the counters and the lists that its callbacks reach through `this`.
struct Presented : ::testing::Test {
    kx::Router router{homeOnly()};
    bool navigatorMounted = true;
    int made = 0;
    int disposals = 0;
    // Weak pointers, so that this list does not keep an inner engine alive itself; expired() then
    // tells a test whether the last owner has let go.
    std::vector<std::weak_ptr<kx::DesktopPlayerEngine>> inners;
    std::vector<PlayerEvent> events;
    std::unique_ptr<kx::PresentedMpvEngine> engine;

    void SetUp() override {
        kx::PresentedMpvEngineOptions options;
        options.makeInner = [this]() -> std::shared_ptr<kx::DesktopPlayerEngine> {
            ++made;
            auto inner = std::make_shared<CountedInner>(&disposals);
            inners.push_back(inner);
            return inner;
        };
        // The navigator is looked up through a callback, so a test can clear navigatorMounted
        // after the engine is built and have the next lookup give null.
        engine = std::make_unique<kx::PresentedMpvEngine>(
            [this]() -> kx::RouteNavigator* { return navigatorMounted ? router.rootNavigator() : nullptr; },
            std::move(options));
        QObject::connect(engine.get(), &kx::PlayerEngine::events, [this](const PlayerEvent& event) {
            events.push_back(event);
        });
    }

    std::vector<PlayerClosed> closedEvents() const {
        std::vector<PlayerClosed> closed;
        for (const PlayerEvent& event : events) {
            if (const auto* one = std::get_if<PlayerClosed>(&event))
                closed.push_back(*one);
        }
        return closed;
    }

    // Gives null when the top route carries no player page: a missing property yields a null
    // object and the cast keeps it null. A test should assert the result before using it.
    kx::PresentedPlayerPage* shownPage() const {
        const kx::RouteEntry& top = router.rootNavigator()->entries().back();
        return qobject_cast<kx::PresentedPlayerPage*>(top.page.properties.value("page").value<QObject*>());
    }
};

// Two things could report a close here, the inner engine's own close and the removal of the route.
// The inner one must count and the removal must stay silent.
TEST_F(Presented, LeavingThroughThePlayersCloseReportsTheInnerCloseOnly) {
    kxtest::await(engine->open(request()));
    ASSERT_EQ(router.rootNavigator()->depth(), 2);
    kx::PresentedPlayerPage* page = shownPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(router.rootNavigator()->entries().back().page.component, kx::presentedPlayerPageView);

    // The screen's exit: the inner engine closes first, then the page's close action runs.
    kxtest::await(engine->innerEngine()->close());
    page->close();

    EXPECT_EQ(router.rootNavigator()->depth(), 1);
    EXPECT_FALSE(engine->isPresenting());
    EXPECT_EQ(closedEvents().size(), 1u);
    // The earlier checks run straight after the close. Letting the loop run gives a close that was
    // queued by the route's removal the time to arrive and be counted.
    kxtest::runFor(50);
    EXPECT_EQ(closedEvents().size(), 1u) << "the route's removal added a second close";
}

// No inner close happens on a back pop, so the presented engine has to build the event from what
// it last heard. After 42/600 and then 50/0, the position is the newest, 50, while the duration
// stays 600 because 0 does not replace it.
TEST_F(Presented, ABackPopReportsOneCloseWithTheLastPositionAndDuration) {
    kxtest::await(engine->open(request()));
    kx::DesktopPlayerEngine* inner = engine->innerEngine();
    emit inner->events(PlayerPosition{42, 600});
    emit inner->events(PlayerPosition{50, 0});  // an unknown duration keeps the last one

    ASSERT_TRUE(router.pop());
    // The close may arrive some time after pop() returns, so the test first waits for one, then
    // runs on a little to catch a duplicate.
    ASSERT_TRUE(kxtest::runUntil([&] { return !closedEvents().empty(); }));
    kxtest::runFor(20);
    ASSERT_EQ(closedEvents().size(), 1u);
    EXPECT_EQ(closedEvents().front(), (PlayerClosed{50, 600}));
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const PlayerEvent& event) { return std::holds_alternative<PlayerPosition>(event); }),
              2)
        << "the inner positions are passed on";
}

// The stack is home, player, home. Closing the player has to remove its own route from the middle;
// popping the top instead would also leave depth 2, which is why the component of the top entry is
// checked too.
TEST_F(Presented, APageLeftBeneathAnotherIsTakenOutAndReportsOnce) {
    kxtest::await(engine->open(request()));
    kx::PresentedPlayerPage* page = shownPage();
    router.push("/");  // something else opened above the player
    ASSERT_EQ(router.rootNavigator()->depth(), 3);

    page->close();

    EXPECT_EQ(router.rootNavigator()->depth(), 2);
    EXPECT_NE(router.rootNavigator()->entries().back().page.component, kx::presentedPlayerPageView);
    // No position event was sent, so the position falls back to the request's resumeSec of 30, and
    // the duration is 0 because none was ever heard.
    EXPECT_EQ(closedEvents(), (std::vector<PlayerClosed>{{30, 0}})) << "the start position is the last known one";
}

TEST_F(Presented, OpeningWhileShownUsesTheSamePageAndInnerEngine) {
    kxtest::await(engine->open(request()));
    kx::DesktopPlayerEngine* inner = engine->innerEngine();

    // The inner engine's own check refuses this one: proof that the request reached it.
    try {
        // An http address in place of the usual https one is what gets refused. FAIL() leaves the
        // test at once, so a call that does not throw cannot pass unnoticed.
        kxtest::await(engine->open(request(QStringLiteral("http://media.example.vn/a.m3u8"))));
        FAIL() << "the refused request was accepted";
    } catch (const kx::PlayerEngineError& error) {
        EXPECT_EQ(error.code(), kx::playererrors::badArgs);
    }
    // The factory ran once, the pointer is the same and the depth is still 2: the second open
    // neither built another engine nor pushed another page, even though it failed.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(engine->innerEngine(), inner);
    EXPECT_EQ(router.rootNavigator()->depth(), 2);
}

// Disposal by the owner differs from a close by the viewer: the route goes and the inner engine is
// disposed once, but no PlayerClosed is sent, not even after the loop has run.
TEST_F(Presented, DisposeWhileShownTakesThePageAwayWithoutAClose) {
    kxtest::await(engine->open(request()));

    kxtest::await(engine->dispose());

    EXPECT_EQ(router.rootNavigator()->depth(), 1);
    EXPECT_EQ(disposals, 1);
    EXPECT_EQ(engine->innerEngine(), nullptr);
    kxtest::runFor(20);
    EXPECT_TRUE(closedEvents().empty());
    try {
        kxtest::await(engine->open(request()));
        FAIL() << "opened after dispose";
    } catch (const kx::PlayerEngineStateError& error) {
        EXPECT_EQ(error.userMessage(), "Engine đã giải phóng");
    }
}

// Pause and stop must complete quietly with nothing to act on, and must not create an inner engine
// just to receive the call.
TEST_F(Presented, WithoutAPresentationOrANavigatorNothingIsMade) {
    kxtest::await(engine->pause());
    kxtest::await(engine->stop(QStringLiteral("Hết giờ")));
    EXPECT_EQ(made, 0);

    navigatorMounted = false;
    try {
        kxtest::await(engine->open(request()));
        FAIL() << "opened without a navigator";
    } catch (const kx::PlayerEngineStateError& error) {
        EXPECT_EQ(error.userMessage(), "Chưa có navigator để mở trình phát");
    }
    // Still 0 after the refused open, so the navigator is checked before the factory is called and
    // no inner engine is left without a page.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(router.rootNavigator()->depth(), 1);
}

TEST_F(Presented, ANewPresentationReleasesTheEarlierInnerEngine) {
    kxtest::await(engine->open(request()));
    ASSERT_TRUE(router.pop());
    ASSERT_TRUE(kxtest::runUntil([&] { return !engine->isPresenting(); }));

    kxtest::await(engine->open(request()));

    EXPECT_EQ(made, 2);
    // Both halves are needed: dispose() was called on the first engine and its last shared owner
    // is gone. The count must be exactly 1, so disposing the second engine by mistake would fail
    // the wait as well.
    ASSERT_TRUE(kxtest::runUntil([&] { return disposals == 1 && inners.front().expired(); }))
        << "the first inner engine lives on";
    EXPECT_FALSE(inners.back().expired());
    // The one close belongs to the pop; opening again and releasing the first engine must not add
    // another.
    EXPECT_EQ(closedEvents().size(), 1u);
}

// Records what the scope asks of the system interface.
class RecordingChrome : public kx::SystemChromeControl {
public:
    QCoro::Task<> enterPlayer() override {
        calls << QStringLiteral("enter");
        co_return;
    }
    QCoro::Task<> exitPlayer() override {
        calls << QStringLiteral("exit");
        co_return;
    }
    QStringList calls;
};

TEST(MobileLandscape, OnlyAnIosPhoneLocksThePlayer) {
    struct Case {
        kx::HostOs os;
        bool tablet;
        bool locked;
    };
    // Each case changes the host or the form factor, and just the iOS host that is not a tablet
    // gives a lock. An Android phone and an iOS tablet both stay free.
    for (const Case& one : {Case{kx::HostOs::macos, false, false}, Case{kx::HostOs::ios, true, false},
                            Case{kx::HostOs::ios, false, true}, Case{kx::HostOs::android, false, false}}) {
        // A new container for each case keeps a lock value computed for one host from being reused
        // for the next.
        kx::ProviderContainer container{{kx::hostOsProvider.overrideWithValue(one.os),
                                         kx::isTabletProvider.overrideWithValue(one.tablet)}};
        EXPECT_EQ(container.read(kx::mobileLandscapeLockProvider), one.locked) << kx::toString(one.os).toStdString();
    }
}

TEST(MobileLandscape, TheScopeEntersAndLeavesThePlayerModeOnlyWhenLocked) {
    auto chrome = std::make_shared<RecordingChrome>();
    {
        // The lock provider is left as it is here and just the chrome is replaced, so this half
        // depends on the tests running on a host that does not lock.
        kx::ProviderContainer container{{kx::systemChromeControlProvider.overrideWithValue(
            std::shared_ptr<kx::SystemChromeControl>(chrome))}};
        auto scope = std::make_unique<kx::MobileLandscapeScope>();
        scope->enter(container);
        scope.reset();
        EXPECT_TRUE(chrome->calls.isEmpty()) << "this desktop changed the system interface";
    }
    bool locked = true;
    // The lock reads the local variable by reference, so a new value shows up once the provider is
    // invalidated and computed again.
    kx::ProviderContainer container{
        {kx::systemChromeControlProvider.overrideWithValue(std::shared_ptr<kx::SystemChromeControl>(chrome)),
         kx::mobileLandscapeLockProvider.overrideWith([&locked](kx::Ref&) { return locked; })}};
    auto scope = std::make_unique<kx::MobileLandscapeScope>();
    scope->enter(container);
    EXPECT_EQ(chrome->calls, QStringList{"enter"});
    // With the lock now off, a scope that asked again on leaving would skip the exit and leave the
    // system interface in player mode. It has to remember that it entered, so the calls end as
    // enter, exit.
    locked = false;
    container.invalidate(kx::mobileLandscapeLockProvider);
    scope->enter(container);  // shown once: a later change of the lock does not matter
    scope.reset();
    EXPECT_EQ(chrome->calls, (QStringList{"enter", "exit"}));
}

}  // namespace presented_engine_test
