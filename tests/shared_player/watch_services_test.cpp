// The watch screen's services: the engine choice, request preparation, media headers,
// settings, mirrors, the download prompt, the payments switch and the waiting question.
#include "../player_blocks/status_engine_fake.h"
#include "core/config/config_features_provider.h"
#include "core/device/device_identity.h"
#include "core/layout/form_factor.h"
#include "core/player/mirror_switcher.h"
#include "core/player/subtitle_style_controller.h"
#include "data/models/movie_detail.h"
#include "services/settings/app_settings.h"
#include "services/player/desktop_player_engine_provider.h"
#include "services/player/native_player_engine.h"
#include "features/player/other_device_request.h"
#include "features/player/watch_engine_provider.h"
#include "features/player/watch_services.h"
#include "platform/async/completion.h"
#include "test_support.h"

#include <gtest/gtest.h>

using kxtest::await;
using kxtest::runFor;
using kxtest::runUntil;

namespace {

// A saved style that loads once the test opens its gate.
class WatchGatedStyleController : public kx::SubtitleStyleController {
public:
    explicit WatchGatedStyleController(std::shared_ptr<kx::Completion> gate) : m_gate(std::move(gate)) {}
    QCoro::Task<kx::SubtitleStyle> build(kx::Ref&) override {
        // The local copy lives in the coroutine frame, so the gate stays valid while the task is
        // suspended even if the controller is destroyed meanwhile.
        std::shared_ptr<kx::Completion> gate = m_gate;
        co_await *gate;
        kx::SubtitleStyle style;
        // A recognisable size: finding 40 in the recorded calls proves that the style which
        // reached the desktop step came from this controller.
        style.fontSize = 40;
        co_return style;
    }

private:
    std::shared_ptr<kx::Completion> m_gate;
};

// What the fake desktop step was given.
struct WatchPreparedCalls {
    QList<double> fontSizes;
};

// Replaces the desktop step with one that records the font size and swaps in a fixed subtitle
// address. The counts in `calls` are shared with the test, so it can see both whether the step ran
// and with which style.
kx::Override watchFakeSubtitleStep(std::shared_ptr<WatchPreparedCalls> calls) {
    return kx::desktopSubtitlePreparationProvider.overrideWithValue(
        [calls](kx::PlaybackRequest request, kx::SubtitleStyle style) -> QCoro::Task<kx::PlaybackRequest> {
            calls->fontSizes << style.fontSize;
            request.subtitleUrl = QStringLiteral("https://cdn.test/styled.ass");
            co_return request;
        });
}

// The optional is passed through untouched, so a test can tell an absent subtitle from one that is
// present but empty.
kx::PlaybackRequest watchRequestWithSubtitle(std::optional<QString> subtitleUrl) {
    kx::PlaybackRequest request;
    request.url = QStringLiteral("https://cdn.test/hls/master.m3u8");
    request.subtitleUrl = std::move(subtitleUrl);
    return request;
}

}  // namespace

TEST(WatchRequestPreparerTest, WithoutASubtitleTheRequestComesBackWithoutReadingTheStyle) {
    auto calls = std::make_shared<WatchPreparedCalls>();
    kx::ProviderContainer container{{watchFakeSubtitleStep(calls)}};
    const kx::WatchRequestPreparer prepare = container.read(kx::watchRequestPreparerProvider);
    // Both forms of "no subtitle" are tried: no value at all, and a value holding a null string. A
    // check of has_value() alone would let the second one through to the desktop step.
    for (const std::optional<QString>& subtitle : {std::optional<QString>(), std::optional<QString>(QString())}) {
        const kx::PlaybackRequest request = watchRequestWithSubtitle(subtitle);
        // The whole request is compared, so a change to any field that takes part in its equality
        // fails here, not just a changed subtitle.
        EXPECT_EQ(await(prepare(request)), request);
    }
    EXPECT_TRUE(calls->fontSizes.isEmpty());
    // The style provider must not even have been created: reading it early, before looking at the
    // subtitle, would start a load that nobody needs.
    EXPECT_FALSE(container.exists(kx::subtitleStyleProvider));
}

TEST(WatchRequestPreparerTest, ASubtitleWaitsForTheSavedStyleThenTakesTheDesktopStep) {
    auto calls = std::make_shared<WatchPreparedCalls>();
    // Holds the style's build() suspended until complete() is called, which makes the order of
    // loading and preparing visible.
    auto gate = kx::Completion::make();
    kx::ProviderContainer container{
        {watchFakeSubtitleStep(calls),
         kx::subtitleStyleProvider.overrideWith([gate] { return std::make_unique<WatchGatedStyleController>(gate); })}};
    const kx::WatchRequestPreparer prepare = container.read(kx::watchRequestPreparerProvider);
    bool done = false;
    std::optional<kx::PlaybackRequest> prepared;
    // Started without waiting, because the gate opens only further down; awaiting the task here
    // would never finish. Failure also sets `done`, so an exception ends the wait below and then
    // shows up as a missing result.
    kx::spawn(
        prepare(watchRequestWithSubtitle(QStringLiteral("https://cdn.test/sub.vtt"))),
        [&](kx::PlaybackRequest result) {
            prepared = std::move(result);
            done = true;
        },
        [&](std::exception_ptr) { done = true; });
    // Lets the event loop run, so that a preparer which did not wait for the style would have had
    // its chance to finish.
    runFor(30);
    EXPECT_FALSE(done) << "prepared before the style loaded";
    gate->complete();
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(prepared->subtitleUrl, "https://cdn.test/styled.ass");
    // Exactly one entry: the step ran once, with the loaded style, and not a first time with a
    // default one.
    EXPECT_EQ(calls->fontSizes, QList<double>{40});
}

TEST(WatchMediaHeadersTest, OnlyTheUserAgentGoesWithMediaRequests) {
    const kx::DeviceIdentity identity("device-1234567890abcdef", kx::DeviceKind::desktop, "macos", "Máy", "1.2.3", 7,
                                      "14.1");
    kx::ProviderContainer container{{kx::deviceIdentityProvider.overrideWithValue(identity)}};
    const QMap<QString, QString> headers = container.read(kx::watchMediaHeadersProvider);
    // The complete key list is compared, so any further header added to media requests fails the
    // test.
    EXPECT_EQ(headers.keys(), QStringList{"User-Agent"});
    EXPECT_EQ(headers.value("User-Agent"), identity.userAgent());
}

// The store itself throws while being created, the earliest point at which loading can fail. The
// settings call must still complete with usable values instead of passing the exception on to the
// watch screen.
TEST(WatchSettingsTest, SettingsThatCannotLoadReadAsDefaults) {
    kx::ProviderContainer container{{kx::appSettingsStoreProvider.overrideWith(
        [](kx::Ref&) -> std::shared_ptr<kx::AppSettingsStore> { throw std::runtime_error("no database"); })}};
    const kx::AppSettings settings = await(container.read(kx::watchSettingsProvider)());
    EXPECT_EQ(settings.matchFrameRate(), kx::FrameRateMatch::deviceDefault);
    EXPECT_EQ(settings.preferredAudio(), kx::PreferredAudio::original);
}

TEST(WatchServicesTest, OneMirrorSwitcherServesEveryEpisode) {
    kx::ProviderContainer container;
    // Two reads from one container must give the same switcher, so that what it holds is shared by
    // the episodes and not started afresh for each.
    EXPECT_EQ(container.read(kx::watchMirrorSwitcherProvider), container.read(kx::watchMirrorSwitcherProvider));
}

TEST(WatchServicesTest, PaymentsFollowTheConfigurationSwitchAndAreOffWithoutOne) {
    kx::ConfigFeatures on;
    on.payments = true;
    kx::ConfigFeatures off;
    // A missing configuration counts as off: on gives true, off gives false, and an empty optional
    // gives false as well.
    for (const auto& [features, expected] :
         {std::pair{std::optional<kx::ConfigFeatures>(on), true}, std::pair{std::optional<kx::ConfigFeatures>(off), false},
          std::pair{std::optional<kx::ConfigFeatures>(), false}}) {
        kx::ProviderContainer container{{kx::configFeaturesProvider.overrideWithValue(features)}};
        EXPECT_EQ(container.read(kx::watchPaymentsEnabledProvider), expected);
    }
    // On iOS the platform wins over the configuration: the switch is on here and payments must
    // still read as off.
    kx::ProviderContainer ios{{kx::configFeaturesProvider.overrideWithValue(on),
                               kx::hostOsProvider.overrideWithValue(kx::HostOs::ios)}};
    EXPECT_FALSE(ios.read(kx::watchPaymentsEnabledProvider));
}

TEST(WatchServicesTest, TheDownloadPromptCompletes) {
    kx::ProviderContainer container;
    // Called with no parent object and with an empty film and episode; the task has to finish
    // without throwing even then.
    EXPECT_NO_THROW(await(container.read(kx::watchDownloadPromptProvider)(nullptr, kx::MovieDetail{}, kx::Episode{}), 1000));
}

TEST(WatchServicesTest, TheWaitingQuestionGoesNoneRequestNone) {
    kx::ProviderContainer container;
    EXPECT_FALSE(container.read(kx::pendingOtherDeviceProvider).has_value());
    kx::OtherDeviceRequest request;
    request.device.name = "TV";
    request.message = "Đang xem";
    container.notifier(kx::pendingOtherDeviceProvider).set(request);
    ASSERT_TRUE(container.read(kx::pendingOtherDeviceProvider).has_value());
    EXPECT_EQ(container.read(kx::pendingOtherDeviceProvider)->device.name, "TV");
    // Setting an empty optional is how the question is cleared; the provider itself stays in place
    // and can take another request.
    container.notifier(kx::pendingOtherDeviceProvider).set(std::nullopt);
    EXPECT_FALSE(container.read(kx::pendingOtherDeviceProvider).has_value());
}

namespace {

class WatchDisposeCountingEngine : public kxtest::StatusEngineFake {
public:
    // Keeps a reference to the test's counter, so the counter must outlive the engine. The tests
    // below declare it before the container for that reason, as locals are destroyed in reverse
    // order.
    explicit WatchDisposeCountingEngine(int& disposed) : m_disposed(disposed) {}
    QCoro::Task<> dispose() override {
        // Only counts; the base class's dispose() is not called.
        ++m_disposed;
        co_return;
    }

private:
    int& m_disposed;
};

}  // namespace

TEST(WatchEngineTest, TheBuiltInPlayerUsesTheDesktopEngineItself) {
    int disposed = 0;
    kx::ProviderContainer container{
        {kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::desktop),
         kx::desktopPlayerEngineFactoryProvider.overrideWithValue(
             [&disposed](kx::Ref&) -> std::unique_ptr<kx::DesktopPlayerEngine> {
                 return std::make_unique<WatchDisposeCountingEngine>(disposed);
             })}};
    // The subscription keeps the engine provider in use. Releasing it further down is what lets
    // the engine be disposed.
    auto watching = container.listen(kx::watchPlayerEngineProvider, [](const auto&) {});
    // Compares addresses: the watch screen must get the very engine the desktop provider holds,
    // not a wrapper or a second instance.
    EXPECT_EQ(container.read(kx::watchPlayerEngineProvider).get(), container.read(kx::desktopPlayerEngineProvider).get());
    watching.reset();
    // Disposal need not have happened when reset() returns, so the event loop runs until the count
    // reaches one.
    EXPECT_TRUE(runUntil([&] { return disposed == 1; }));
}

TEST(WatchEngineTest, TheNativePlayerIsWiredAndItsLateReportsAreDropped) {
    int disposed = 0;
    // Declared outside the container so that the options, with their callbacks, can still be
    // called after the engine is gone.
    std::optional<kx::NativePlayerEngineOptions> given;
    kx::ProviderContainer container{
        {kx::deviceKindProvider.overrideWithValue(kx::DeviceKind::tv),
         kx::usesMpvPlayerProvider.overrideWithValue(false),
         kx::nativePlayerEngineFactoryProvider.overrideWithValue(
             [&](kx::NativePlayerEngineOptions options) -> std::shared_ptr<kx::PlayerEngine> {
                 // Keeps what the provider wired up, so the test can play the native player's part
                 // and send reports itself.
                 given = std::move(options);
                 return std::make_shared<WatchDisposeCountingEngine>(disposed);
             })}};
    auto watching = container.listen(kx::watchPlayerEngineProvider, [](const auto&) {});
    ASSERT_NE(container.read(kx::watchPlayerEngineProvider), nullptr);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->suggestActions,
              (std::set<kx::PlayerSuggestion>{kx::PlayerSuggestion::download, kx::PlayerSuggestion::speedTest}));
    // With the last listener gone the engine is disposed. The callbacks are called only after that
    // is confirmed, as a player that reports late would do.
    watching.reset();
    EXPECT_TRUE(runUntil([&] { return disposed == 1; }));
    given->onSubtitleStyleChanged(kx::SubtitleStyle{});
    given->onMirrorChanged("m2");
    runFor(20);
    // A dropped report leaves no trace: had the style change been handled, it would have had to
    // create the style provider.
    EXPECT_FALSE(container.exists(kx::subtitleStyleProvider));
}
