// The watch screen's test fixture: the stand-in service with its catalogue, a signed-in
// client, a recording engine, a fake clock, a scripted metered prompt and download prompt.
#pragma once

#include "../catalog/catalog_service_fixture.h"
#include "../player_blocks/status_engine_fake.h"
#include "../player_session/session_fakes.h"
#include "core/device/device_identity.h"
#include "core/layout/form_factor.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/speed_history.h"
#include "core/network/api_client.h"
#include "core/player/playback_session.h"
#include "core/player/session_clock.h"
#include "data/db/app_database.h"
#include "data/models/movie_detail.h"
#include "data/repositories/catalog_providers.h"
#include "devservice/dev_service.h"
#include "services/settings/app_settings.h"
#include "services/player/desktop_player_engine_provider.h"
#include "features/player/other_device_request.h"
#include "features/player/other_device_screen_state.h"
#include "services/player/shared_player_controller.h"
#include "features/player/watch_engine_provider.h"
#include "features/player/watch_screen.h"
#include "features/player/watch_services.h"
#include "platform/router/router.h"
#include "qml_view_fixture.h"
#include "steady_network.h"
#include "test_support.h"
#include "ui/nav/app_router.h"

#include <QCoro/QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>

namespace watchtest {

using kxtest::runUntil;


// Like the libmpv engine with its video output: a file opens only once one of the
// engine's picture views sits in a window.
class WindowedVideoEngine : public kxtest::StatusEngineFake {
public:
    // The new item has no parent and the engine keeps only a guarded pointer to it, so the engine
    // never deletes a view. Whoever asked for the view must place it in a window and see to its
    // end.
    QQuickItem* buildVideo() override {
        auto* video = new QQuickItem();
        m_views.append(video);
        return video;
    }
    // Counts the views ever built: entries of destroyed views stay in the list as null. A count of
    // 1 therefore proves that no second view was asked for, even a short-lived one.
    int viewsBuilt() const { return int(m_views.size()); }
    // Null when no view was built yet, because value(0) falls back to an empty pointer, and also
    // null once the first view is destroyed.
    QQuickItem* firstView() const { return m_views.value(0); }
    // Polls every 10 ms and sets playing only after a view has reached a window. If none does, the
    // call stays suspended and the state never changes, so a test waiting for "playing" runs into
    // its time limit.
    QCoro::Task<> open(kx::PlaybackRequest) override {
        // The engine can be destroyed while this coroutine sleeps. The guarded pointer is
        // therefore tested after each sleep before a member is touched; a dead engine ends the
        // loop and skips setState.
        QPointer<WindowedVideoEngine> self(this);
        while (self && !self->hasViewInWindow())
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        if (self)
            self->setState(kx::PlayerState::playing);
    }

private:
    // A view from buildVideo() has no window until somebody puts it into a scene, so having built
    // one is not enough to let open() go on.
    bool hasViewInWindow() const {
        for (const QPointer<QQuickItem>& view : m_views) {
            if (view && view->window())
                return true;
        }
        return false;
    }
    QList<QPointer<QQuickItem>> m_views;
};

inline const QString watchTestAlias = QStringLiteral("ho-ly-trang-bac");
inline const QString watchTestPlayPath = QStringLiteral("/api/v1/play");

inline const QString watchTestBeatPath = QStringLiteral("/api/v1/play/heartbeat");
inline const QString watchTestProgressPath = QStringLiteral("/api/v1/progress");
inline const QString watchTestStatsPath = QStringLiteral("/api/v1/stats/playback");

// Pages the watch screen pushes and leaves to: home, the watch page and the question
// about the other device.
inline kx::RouterConfig watchTestRouterConfig() {
    kx::RouterConfig config;
    // The loop variable is a copy, and the closure below captures it by value: the closure lives
    // on in the config after the list is gone, so a reference would dangle.
    for (const QString path : {QStringLiteral("/"), QStringLiteral("/xem"), QStringLiteral("/dang-xem-may-khac")}) {
        config.routes.push_back(kx::Route::page(path, [path](const kx::RouteState&) {
            return kx::RoutePage{QUrl(QStringLiteral("test:") + path), {}};
        }));
    }
    return config;
}

// Shared between the test and the prompt closures through a shared_ptr. A test can change the
// answer between two starts, and the counters show which prompts the screen called.
struct WatchPromptScript {
    // An empty optional is a dismissed prompt. The default-built decision lets a start go on to
    // play, so tests about other things need not set it.
    std::optional<kx::MeteredDecision> answer = kx::MeteredDecision{};
    int asked = 0;
    int downloads = 0;
};

// Each test gets its own container, whose overrides put fakes in place of the engine, clock,
// settings and prompts. Tests steer these through the fields below, then call open() to run a
// start.
class WatchScreenTest : public kxtest::CatalogServiceTest {
protected:
    void SetUp() override {
        CatalogServiceTest::SetUp();
        // The closures below capture copies of the shared pointers, so they and the test work on
        // the same values without going through the fixture.
        auto settingsNow = settingsValue;
        signIn();
        engine = std::make_shared<kxtest::RecordingEngine>();
        clock = std::make_shared<kxtest::FakeSessionClock>();
        prompt = std::make_shared<WatchPromptScript>();
        router = std::make_unique<kx::Router>(watchTestRouterConfig());
        auto script = prompt;
        auto paying = payments;
        std::vector<kx::Override> overrides{
            kx::apiClientProvider.overrideWithValue(client),
            kx::appDatabaseProvider.overrideWithValue(db),
            kx::routerProvider.overrideWithValue(router.get()),
            kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
            kx::deviceIdentityProvider.overrideWithValue(kx::DeviceIdentity(
                QStringLiteral("device-1"), kx::DeviceKind::desktop, QStringLiteral("linux"), QStringLiteral("Máy thử"),
                QStringLiteral("0.1.0"), 1, QStringLiteral("12"))),
            kx::networkInfoSourceProvider.overrideWithValue(
                std::make_shared<kxtest::SteadyNetwork>(kx::NetworkInfo{kx::NetKind::ethernet, false})),
            kx::watchPlayerEngineProvider.overrideWith(
                [this](kx::Ref&) {
                    // Both fields are read when the provider is built, not in SetUp, so a test can
                    // still set noPlayerHere or watchEngine in its body as long as it does so
                    // before it opens a screen.
                    if (noPlayerHere)
                        throw std::runtime_error("no player on this device");
                    return watchEngine ? watchEngine : std::shared_ptr<kx::PlayerEngine>(engine);
                }),
            // The shared copy plays on the shared engine: a quiet stand-in instead of libmpv.
            kx::desktopPlayerEngineFactoryProvider.overrideWithValue(
                [](kx::Ref&) -> std::unique_ptr<kx::DesktopPlayerEngine> {
                    return std::make_unique<kxtest::StatusEngineFake>();
                }),
            kx::watchSessionClockProvider.overrideWithValue(std::shared_ptr<kx::SessionClock>(clock)),
            kx::watchSettingsProvider.overrideWithValue(kx::WatchSettingsLoader(
                [settingsBreak = settingsBreak, settingsNow]() -> QCoro::Task<kx::AppSettings> {
                    // Looked up at each load: a test can break one start and mend the next. The
                    // throw happens inside a coroutine, so it reaches the caller when the task is
                    // awaited.
                    if (*settingsBreak)
                        throw std::runtime_error("settings unreadable");
                    co_return *settingsNow;
                })),
            kx::watchMirrorStartProvider.overrideWithValue(kx::WatchMirrorStart(
                [](kx::PlayGrant) -> QCoro::Task<std::optional<kx::PlayMirror>> { co_return std::nullopt; })),
            kx::watchPreferMirrorProvider.overrideWithValue(
                kx::WatchPreferMirror([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; })),
            kx::watchRequestPreparerProvider.overrideWithValue(kx::WatchRequestPreparer(
                [](kx::PlaybackRequest request) -> QCoro::Task<kx::PlaybackRequest> { co_return request; })),
            kx::watchMeteredPromptProvider.overrideWithValue(kx::WatchMeteredPrompt(
                [script](QQuickItem*, kx::ProviderContainer&,
                         kx::MeteredPromptInput) -> QCoro::Task<std::optional<kx::MeteredDecision>> {
                    ++script->asked;
                    co_return script->answer;
                })),
            kx::watchPaymentsEnabledProvider.overrideWith([paying](kx::Ref&) { return *paying; }),
            kx::watchDownloadPromptProvider.overrideWithValue(kx::WatchDownloadPrompt(
                [script](QQuickItem*, kx::MovieDetail, kx::Episode) -> QCoro::Task<> {
                    ++script->downloads;
                    co_return;
                })),
        };
        // A test's own overrides replace the ones above.
        for (kx::Override& extra : moreOverrides)
            overrides.push_back(std::move(extra));
        container = std::make_unique<kx::ProviderContainer>(std::move(overrides));
        // The earlier global container is kept so that TearDown can put it back before this one is
        // destroyed; otherwise the global pointer would dangle.
        previousGlobal = kx::ProviderContainer::global();
        kx::ProviderContainer::setGlobal(container.get());
        // Heartbeat, progress and statistics get a plain ok, so that most tests script only the
        // play request. A test that calls clearScripts() loses these answers too and has to script
        // the ones it needs again.
        service->script("POST", QStringLiteral("/api/v1/play/heartbeat"), devservice::DevReply::json(QJsonObject{{"ok", true}}));
        service->script("PUT", QStringLiteral("/api/v1/progress"), devservice::DevReply::json(QJsonObject{{"ok", true}}));
        service->script("POST", QStringLiteral("/api/v1/stats/playback"), devservice::DevReply::json(QJsonObject{{"ok", true}}));
    }

    // The order matters. Screens hold raw pointers to their views, so they go first. The short run
    // lets pending work finish while the container still exists, and the router goes last because
    // the container was given its raw pointer.
    void TearDown() override {
        screens.clear();
        views.clear();
        kxtest::runFor(50);
        kx::ProviderContainer::setGlobal(previousGlobal);
        container.reset();
        router.reset();
    }

    kx::MovieDetail detail(const QString& alias = watchTestAlias) {
        const auto& provider = kx::movieDetailProvider(alias);
        // An EXPECT, since a googletest ASSERT can only be used in functions that return void.
        EXPECT_TRUE(runUntil([&] { return !container->read(provider).isLoading(); }));
        return container->read(provider).value();
    }

    // Builds the body of a granted play answer. The resume position is in seconds: grantFor("s1",
    // 42) grants source s1, of 1200 seconds, to be resumed at 42.
    QJsonObject grantFor(const QString& sourceId, double resumeSec = 0) const {
        return QJsonObject{{"source", QJsonObject{{"id", sourceId}, {"kind", "hls"}, {"durationSec", 1200},
                                                  {"bitrateAvgKbps", 4000}, {"sizeBytes", 900000000}}},
                           {"url", "https://main.mirror.test/hls/" + sourceId + "/master.m3u8"},
                           {"resumeSec", resumeSec},
                           {"signed", false},
                           {"mirrors", QJsonArray()}};
    }

    // A route copy of the screen for the alias and episode, started.
    kx::WatchScreenState& open(const QString& episodeId, bool shared = false, const QString& alias = watchTestAlias) {
        // Every call adds a view and a screen that live until TearDown, so an earlier screen goes
        // on running beside a later one. The returned reference stays valid when the vectors grow,
        // because they hold pointers.
        views.push_back(std::make_unique<QQuickItem>());
        screens.push_back(std::make_unique<kx::WatchScreenState>());
        kx::WatchScreenState& screen = *screens.back();
        screen.setView(views.back().get());
        screen.setAlias(alias);
        screen.setEpisodeId(episodeId);
        screen.setInSharedHost(shared);
        // Comes after all setters, since the start works from the alias, episode and shared flag
        // set above. It can fail at once, so the phase may already have left loading when open()
        // returns.
        screen.begin();
        return screen;
    }

    // True as soon as the phase is anything but loading, failure included, so callers check the
    // phase name afterwards. A start that exits without an outcome stays in loading and never
    // settles.
    static bool settles(kx::WatchScreenState& screen) {
        return runUntil([&] { return screen.phase() != kx::WatchScreenState::Phase::loading; });
    }

    // Paths of the requests logged since `from`, in the order they arrived.
    QStringList pathsFrom(qsizetype from) const {
        // Index i of the result is entry from + i of the request log; tests use this to get from a
        // path back to its request body.
        QStringList paths;
        const QList<devservice::DevRequest>& log = service->requestLog();
        for (qsizetype i = from; i < log.size(); ++i)
            paths << log.at(i).path;
        return paths;
    }

    // The container holds this router as a raw pointer, so it has to outlive the container.
    std::unique_ptr<kx::Router> router;
    std::unique_ptr<kx::ProviderContainer> container;
    kx::ProviderContainer* previousGlobal = nullptr;
    std::shared_ptr<kxtest::RecordingEngine> engine;
    std::shared_ptr<kxtest::FakeSessionClock> clock;
    std::shared_ptr<WatchPromptScript> prompt;
    // The provider closure reads this when it is built; after a change the provider must be
    // invalidated for the new value to show.
    std::shared_ptr<bool> payments = std::make_shared<bool>(false);
    std::shared_ptr<bool> settingsBreak = std::make_shared<bool>(false);
    std::shared_ptr<kx::AppSettings> settingsValue = std::make_shared<kx::AppSettings>();  // what a start loads
    // SetUp moves these into the container, so anything added later has no effect.
    std::vector<kx::Override> moreOverrides;  // set before SetUp
    std::shared_ptr<kx::PlayerEngine> watchEngine;  // when set, the route copy plays on it
    bool noPlayerHere = false;                       // the engine provider throws
    std::vector<std::unique_ptr<kx::WatchScreenState>> screens;
    std::vector<std::unique_ptr<QQuickItem>> views;
};

}  // namespace watchtest
