// AppShell's state object with the app's router: choosing entries replaces the location
// (or reloads the home page), searching opens the search page, and the lists follow the
// switches and the device.
#include "app/app_shell_state.h"
#include "app/shell_switches.h"
#include "core/config/app_config_provider.h"
#include "services/free_hd/free_hd_enabled.h"
#include "shell_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QSignalSpy>

namespace {

using kx::AppLayout;
using kx::DeviceKind;
using shelltest::ShellDevice;

// Reduces a list to its ids in display order, so that tests can check membership as well as exact
// order.
QStringList idsOf(const QVariantList& list) {
    QStringList ids;
    for (const kx::KxNavDestination& d : kx::fromVariantList(list))
        ids << d.id;
    return ids;
}

// A state following the router's location, as AppShell binds it.
struct BoundState {
    // The layout and the current location are set by hand first, because the signal reports only
    // later changes. The lambda captures `this`, so the object must stay where it was built; using
    // `state` as the context ends the connection when the state is destroyed.
    explicit BoundState(kx::Router& router, AppLayout layout) : router(router) {
        state.setLayout(int(layout));
        state.setLocation(router.location());
        QObject::connect(&router, &kx::Router::locationChanged, &state, [this] { state.setLocation(this->router.location()); });
    }
    kx::Router& router;
    kx::AppShellState state;
};

TEST(AppShellState, ChoosingEntriesReplacesTheLocation) {
    ShellDevice device(DeviceKind::desktop);
    kx::Router& router = device.router();
    BoundState bound(router, AppLayout::desktop);
    kx::AppShellState& state = bound.state;
    ASSERT_EQ(state.currentId(), "home");

    // Home on the home page reloads it and stays.
    state.select("home");
    EXPECT_EQ(device.homeRefreshes(), 1);
    EXPECT_EQ(router.location(), "/");

    router.push("/ho-so");
    ASSERT_EQ(state.currentId(), "account");
    // Counts the pages inside the shell: the shell is the root navigator's first entry, and its
    // nested navigator holds the pages. Home plus the pushed profile makes 2, and a replacing
    // selection must bring it back to 1.
    const int depth = router.rootNavigator()->entries().front().nested->depth();
    ASSERT_EQ(depth, 2);
    // "/ho-so" also highlights "account", so the highlighted id is not enough to skip a selection;
    // the path has to be compared.
    state.select("account");  // highlighted already, but the path differs
    EXPECT_EQ(router.location(), "/tai-khoan");
    EXPECT_EQ(router.rootNavigator()->entries().front().nested->depth(), 1) << "replaced, not pushed";

    state.select("account");  // the page shows: nothing
    EXPECT_EQ(router.location(), "/tai-khoan");
    // An unknown id is ignored and leaves the location alone.
    state.select("nowhere");
    EXPECT_EQ(router.location(), "/tai-khoan");

    state.search("");
    // An empty search still opens the search page, with an empty query.
    EXPECT_EQ(router.location(), "/tim-kiem?q=");
    state.search("hải tặc");
    // The query is form-encoded UTF-8: the space becomes "+", and "ả" becomes its three bytes
    // %E1%BA%A3.
    EXPECT_EQ(router.location(), "/tim-kiem?q=h%E1%BA%A3i+t%E1%BA%B7c");
    EXPECT_EQ(state.currentId(), "search");
    // Only the path decides whether the page already shows. Comparing the full location would
    // replace it with a bare "/tim-kiem" and lose the typed words.
    state.select("search");  // the query stays
    EXPECT_EQ(router.location(), "/tim-kiem?q=h%E1%BA%A3i+t%E1%BA%B7c");

    state.select("home");
    EXPECT_EQ(router.location(), "/");
    // Coming home from another page only navigates; the count is still the 1 from the selection
    // made on the home page itself.
    EXPECT_EQ(device.homeRefreshes(), 1);
}

TEST(AppShellState, FrameFollowsLocationAndLayout) {
    ShellDevice device(DeviceKind::desktop);
    kx::AppShellState state;
    QSignalSpy frames(&state, &kx::AppShellState::frameChanged);
    state.setLocation("/the-loai");
    EXPECT_FALSE(state.showBottomBar());
    EXPECT_FALSE(state.bannerEnabled());
    EXPECT_EQ(state.bottomInset(), 0);

    state.setLayout(int(AppLayout::desktop));  // the window grew past 720
    EXPECT_TRUE(state.bannerEnabled());
    EXPECT_EQ(state.currentId(), "genres");
    // Taken after the earlier changes, so that only a signal caused by the next call can alter it.
    // A new query on the same path must not announce a new frame.
    const int changes = frames.count();
    state.setLocation("/the-loai?sap-xep=moi");  // same frame
    EXPECT_EQ(frames.count(), changes);

    state.setLayout(int(AppLayout::phone));
    state.setLocation("/phim/abc");
    EXPECT_TRUE(state.showBottomBar());
    EXPECT_FALSE(state.bannerEnabled());
    EXPECT_EQ(state.bottomInset(), 76);
    state.setSafeAreaBottom(20);
    // The safe area is added to the bar's own inset: 76 + 20 = 96.
    EXPECT_EQ(state.bottomInset(), 96);
}

TEST(AppShellState, ListsFollowTheSwitches) {
    struct Case {
        DeviceKind kind;
        std::optional<kx::ConfigFeatures> config;
        bool treasure;
        bool freeHd;
    };
    // Without a configuration the two switches fall back in opposite directions, so both the
    // absent and the switched-off case are listed.
    const Case cases[] = {
        {DeviceKind::desktop, std::nullopt, false, true},  // no configuration: no shop, free HD on
        {DeviceKind::desktop, shelltest::features(true, true), true, true},
        {DeviceKind::desktop, shelltest::features(false, false), false, false},
        {DeviceKind::tv, shelltest::features(true, true), true, false},  // never free HD on TV
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << kx::toString(c.kind).toStdString() << " config " << c.config.has_value());
        ShellDevice device(c.kind, c.config);
        kx::AppShellState state;
        EXPECT_EQ(idsOf(state.desktopDestinations()).contains("treasure"), c.treasure);
        EXPECT_EQ(idsOf(state.tvDestinations()).contains("treasure"), c.treasure);
        // The desktop list is checked on the TV device too: what hides free HD there is the kind
        // of device, not which list is asked for.
        EXPECT_EQ(idsOf(state.desktopDestinations()).contains("freeHd"), c.freeHd);
        // The phone list keeps its four entries whatever the switches say.
        EXPECT_EQ(idsOf(state.phoneDestinations()).size(), 4);
    }
}

TEST(AppShellState, ListsChangeWhenASwitchDoes) {
    ShellDevice device(DeviceKind::desktop, std::nullopt);
    kx::AppShellState state;
    QSignalSpy lists(&state, &kx::AppShellState::listsChanged);
    ASSERT_TRUE(idsOf(state.desktopDestinations()).contains("freeHd"));

    // The service turned the free section off for this run.
    device.container().notifier(kx::freeHdOffProvider).turnOn();
    // One turned switch must give a single listsChanged, and the list is read only after that
    // signal.
    ASSERT_TRUE(kxtest::runUntil([&] { return lists.count() == 1; }));
    EXPECT_FALSE(idsOf(state.desktopDestinations()).contains("freeHd"));
    // The full list pins the order as well. "treasure" is absent because there is no
    // configuration.
    EXPECT_EQ(idsOf(state.desktopDestinations()),
              (QStringList{"home", "genres", "schedule", "ranking", "stories", "notifications", "favorites", "history",
                           "downloads", "account"}));
}

// A configuration holder that loads the given switches when asked to.
class HeldConfig : public kx::AppConfigNotifier {
public:
    explicit HeldConfig(std::shared_ptr<bool> release, kx::ConfigFeatures features)
        : m_release(std::move(release)), m_features(features) {}
    QCoro::Task<kx::LoadedConfig> build(kx::Ref&) override {
        // Waits in short sleeps that hand control back to the event loop, so the provider stays in
        // its loading state until the test sets the shared flag.
        while (!*m_release)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        kx::LoadedConfig loaded;
        loaded.config.features = m_features;
        co_return loaded;
    }

private:
    std::shared_ptr<bool> m_release;
    kx::ConfigFeatures m_features;
};

TEST(ShellSwitches, FromTheLoadedConfiguration) {
    auto release = std::make_shared<bool>(false);
    kx::ConfigFeatures features;
    features.shop = true;
    features.hoatHinh = false;
    kx::ProviderContainer container({
        kx::deviceKindProvider.overrideWithValue(DeviceKind::desktop),
        kx::appConfigProvider.overrideWith([=] { return std::make_unique<HeldConfig>(release, features); }),
    });
    std::vector<kx::ShellSwitches> seen;
    // The final `true` asks for the current value at once, which is why one entry is already there
    // before the configuration loads.
    auto subscription = container.listen(kx::shellSwitchesProvider, [&](const kx::ShellSwitches& s) { seen.push_back(s); }, true);

    // While the configuration loads: no shop, free HD on.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), (kx::ShellSwitches{false, true}));

    *release = true;
    // Both switches flip together, from {false, true} to {true, false}, and must arrive as one
    // update, not through a mixed state in between.
    ASSERT_TRUE(kxtest::runUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), (kx::ShellSwitches{true, false}));
}

}  // namespace
