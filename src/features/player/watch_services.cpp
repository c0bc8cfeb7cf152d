/*
 * Supplies the steps that starting an episode depends on as providers of callables, so the
 * screen's flows run them without knowing what stands behind them. Most callables capture the
 * container or a shared helper and forward to a coroutine whose by-value parameters stay alive
 * across its waits. The container is held as a plain pointer and must outlive every task started
 * from it. For subtitles, the request preparer waits for the loaded style and then passes the
 * request and style through the desktop preparation step to the styler.
 */
#include "features/player/watch_services.h"

#include "core/config/config_features_provider.h"
#include "core/device/device_identity.h"
#include "core/layout/current_layout.h"
#include "core/layout/form_factor.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/http_mirror_sampler.h"
#include "core/player/mirror_memory.h"
#include "core/player/mirror_probe.h"
#include "core/player/mirror_switcher.h"
#include "core/player/subtitle_style_controller.h"
#include "data/models/movie_detail.h"
#include "services/settings/app_settings.h"
#include "services/metered_warning/metered_warning_rules.h"
#include "platform/async/completion.h"

#include <QPointer>
#include <QQuickItem>

namespace kx {

namespace {

// A request with a missing or empty subtitle address is returned unchanged before the style is
// awaited, so playback without external subtitles is never held up by loading a style. The step is
// a by-value parameter because it must live until its task ends.
QCoro::Task<PlaybackRequest> watchPrepareRequest(ProviderContainer* container, DesktopSubtitlePreparation step,
                                                 PlaybackRequest request) {
    if (!request.subtitleUrl || request.subtitleUrl->isEmpty())
        co_return request;
    auto styleLoad = loadedSubtitleStyle(*container);
    SubtitleStyle style = co_await std::move(styleLoad);
    auto prepared = step(std::move(request), std::move(style));
    co_return co_await std::move(prepared);
}

// Failure to load is never passed on: an exception leaves loaded empty, and the caller gets
// default settings. Only an error with no value at all skips the wait; settings that still have a
// value beside an error go on to loaded().
QCoro::Task<AppSettings> watchLoadSettings(ProviderContainer* container) {
    std::optional<AppSettings> loaded;
    try {
        // A load that already failed has no first load left to wait for.
        if (const AsyncValue<AppSettings> current = container->read(appSettingsProvider);
            !current.hasValue() && current.showsError())
            co_return AppSettings();
        auto loading = container->notifier(appSettingsProvider).loaded();
        loaded = co_await std::move(loading);
    } catch (...) {
        // Settings that cannot be loaded read as their defaults.
    }
    co_return loaded.value_or(AppSettings());
}

// The shared probe is a parameter so that this frame holds it until the pick ends, even if the
// provider that made it is rebuilt meanwhile. The mirror memory helpers below keep their store
// alive in the same way.
QCoro::Task<std::optional<PlayMirror>> watchPickStartMirror(std::shared_ptr<const MirrorStartProbe> probe,
                                                            PlayGrant grant) {
    auto picking = probe->pick(std::move(grant));
    co_return co_await std::move(picking);
}

QCoro::Task<std::optional<QString>> watchRecentMirror(std::shared_ptr<const MirrorMemory> memory, qint64 maxAgeMs) {
    auto recent = memory->recent(maxAgeMs);
    co_return co_await std::move(recent);
}

QCoro::Task<> watchRememberMirror(std::shared_ptr<const MirrorMemory> memory, QString mirrorId) {
    auto remembering = memory->remember(std::move(mirrorId));
    co_await std::move(remembering);
}

QCoro::Task<std::optional<QString>> watchPreferredMirror(std::shared_ptr<const MirrorMemory> memory) {
    auto preferred = memory->preferred();
    co_return co_await std::move(preferred);
}

// The rule answers with the network to warn about, so a value means the question is due and an
// empty result means it is not.
QCoro::Task<bool> watchMeteredDue(ProviderContainer* container) {
    auto needed = meteredWarningNeeded(*container);
    const std::optional<NetworkInfo> network = co_await std::move(needed);
    co_return network.has_value();
}

// Asks in the form that suits the layout. Outside tv, showMeteredWarning handles the whole
// question; on tv the due check and the recording of the answer are done here. The view is held by
// QPointer because it can vanish during any of the waits.
QCoro::Task<std::optional<MeteredDecision>> watchAskMetered(QPointer<QQuickItem> context, ProviderContainer* container,
                                                            MeteredPromptInput input) {
    if (kxLayoutOf(context) != AppLayout::tv) {
        auto asking = showMeteredWarning(context, *container, std::move(input));
        co_return co_await std::move(asking);
    }
    // Whether the question is due is settled before the dialog opens, and it affects only the
    // recording. With due false the dialog still appears and its answer is returned, but nothing
    // is recorded.
    auto needed = meteredWarningNeeded(*container);
    const bool due = (co_await std::move(needed)).has_value();
    // The view may have gone while the rule was checked; the caller then gets an empty answer, the
    // same as no decision.
    if (!context)
        co_return std::nullopt;
    TvMeteredPromptInput tv;
    tv.episodeLabel = input.episodeLabel;
    tv.sizeBytes = input.sizeBytes;
    tv.bitrateAvgKbps = input.bitrateAvgKbps;
    tv.durationSec = input.durationSec;
    tv.resumeSec = input.resumeSec;
    tv.lighterBytes = input.lighterBytes;
    auto asking = showTvMeteredWarning(context, *container, std::move(tv));
    const std::optional<MeteredDecision> answer = co_await std::move(asking);
    // If the view vanished while the dialog was open, the result may not be the user's own
    // decision, so it is returned but not recorded.
    if (due && context)
        recordMeteredDecision(*container, answer);
    co_return answer;
}

}  // namespace

// Gives the style once its first load is over, without waiting when it already is. The wait ends
// at the first state that is not loading, so a failed load ends it too.
QCoro::Task<SubtitleStyle> loadedSubtitleStyle(ProviderContainer& container) {
    AsyncValue<SubtitleStyle> current = container.read(subtitleStyleProvider);
    if (current.isLoading()) {
        // The completion is shared between this frame and the listener, so it stays valid
        // whichever of them goes first.
        auto loaded = Completion::make();
        // The subscription is kept in a local so that it lasts through the wait below; a discarded
        // one could end before the style arrives and leave this coroutine suspended.
        ProviderSubscription waiting = container.listen(subtitleStyleProvider, [loaded](const AsyncValue<SubtitleStyle>& next) {
            if (!next.isLoading())
                loaded->complete();
        });
        co_await *loaded;
        // Read afresh because current still holds the loading state seen before the wait.
        current = container.read(subtitleStyleProvider);
    }
    co_return currentSubtitleStyle(current);
}

namespace {

// Holds the styler for as long as the preparation runs.
QCoro::Task<PlaybackRequest> watchStyleSubtitles(std::shared_ptr<HlsSubtitleStyler> styler, PlaybackRequest request,
                                                 SubtitleStyle style) {
    // The preparation receives the styler by reference, so the shared pointer in this frame is
    // what keeps it valid until the task finishes.
    QCoro::Task<PlaybackRequest> prepared = prepareDesktopSubtitleRequest(std::move(request), std::move(style), *styler);
    co_return co_await std::move(prepared);
}

}  // namespace

const Provider<DesktopSubtitlePreparation> desktopSubtitlePreparationProvider(
    "desktopSubtitlePreparationProvider", [](Ref& ref) -> DesktopSubtitlePreparation {
        std::shared_ptr<HlsSubtitleStyler> styler = ref.read(hlsSubtitleStylerProvider);
        return [styler](PlaybackRequest request, SubtitleStyle style) {
            return watchStyleSubtitles(styler, std::move(request), std::move(style));
        };
    });

const Provider<WatchRequestPreparer> watchRequestPreparerProvider(
    "watchRequestPreparerProvider", [](Ref& ref) -> WatchRequestPreparer {
        ProviderContainer* container = &ref.container();
        DesktopSubtitlePreparation step = ref.read(desktopSubtitlePreparationProvider);
        return [container, step](PlaybackRequest request) {
            return watchPrepareRequest(container, step, std::move(request));
        };
    });

// The identity is watched, so a changed user agent produces new headers and, through the watch in
// watchMirrorStartProvider, a new probe that uses them.
const Provider<QMap<QString, QString>> watchMediaHeadersProvider("watchMediaHeadersProvider", [](Ref& ref) {
    return QMap<QString, QString>{{QStringLiteral("User-Agent"), ref.watch(deviceIdentityProvider).userAgent()}};
});

const Provider<WatchSettingsLoader> watchSettingsProvider("watchSettingsProvider", [](Ref& ref) -> WatchSettingsLoader {
    ProviderContainer* container = &ref.container();
    return [container] { return watchLoadSettings(container); };
});

// One probe serves all picks made through the returned callable. Headers and timings are copied
// into it when it is built, but the mirror memory is read from the container on each call, so the
// probe holds no store of its own.
const Provider<WatchMirrorStart> watchMirrorStartProvider("watchMirrorStartProvider", [](Ref& ref) -> WatchMirrorStart {
    const QMap<QString, QString> headers = ref.watch(watchMediaHeadersProvider);
    ProviderContainer* container = &ref.container();
    MirrorProbeTimings timings;
    timings.budgetMs = 3000;
    timings.graceMs = 1000;
    auto probe = std::make_shared<const MirrorStartProbe>(
        HttpMirrorSampler(524288),
        [container](qint64 maxAgeMs) { return watchRecentMirror(container->read(mirrorMemoryProvider), maxAgeMs); },
        [container](QString mirrorId) {
            return watchRememberMirror(container->read(mirrorMemoryProvider), std::move(mirrorId));
        },
        headers, timings);
    return [probe](PlayGrant grant) { return watchPickStartMirror(probe, std::move(grant)); };
});

// The switcher is handed out as one shared object, so those who read this provider work on the
// same switcher and not on separate copies.
const Provider<std::shared_ptr<MirrorSwitcher>> watchMirrorSwitcherProvider(
    "watchMirrorSwitcherProvider", [](Ref&) { return std::make_shared<MirrorSwitcher>(); });

const Provider<WatchPreferMirror> watchPreferMirrorProvider("watchPreferMirrorProvider", [](Ref& ref) -> WatchPreferMirror {
    ProviderContainer* container = &ref.container();
    return [container] { return watchPreferredMirror(container->read(mirrorMemoryProvider)); };
});

// The container comes from the caller at each call, so nothing is captured here and the lambda can
// be copied freely.
const Provider<WatchMeteredAskNeeded> watchMeteredAskNeededProvider(
    "watchMeteredAskNeededProvider", [](Ref&) -> WatchMeteredAskNeeded {
        return [](ProviderContainer& container) { return watchMeteredDue(&container); };
    });

// The plain view pointer is wrapped before the coroutine starts, so a view destroyed during the
// prompt reads as null there and does not dangle.
const Provider<WatchMeteredPrompt> watchMeteredPromptProvider("watchMeteredPromptProvider", [](Ref&) -> WatchMeteredPrompt {
    return [](QQuickItem* context, ProviderContainer& container, MeteredPromptInput input) {
        return watchAskMetered(QPointer<QQuickItem>(context), &container, std::move(input));
    };
});

// iOS is decided before the configuration is looked at, so payments set to true there still gives
// false. Elsewhere a configuration that is not available counts as payments off, and only an
// explicit true turns them on.
const Provider<bool> watchPaymentsEnabledProvider("watchPaymentsEnabledProvider", [](Ref& ref) {
    if (ref.watch(hostOsProvider) == HostOs::ios)
        return false;
    const std::optional<ConfigFeatures> features = ref.watch(configFeaturesProvider);
    return features.has_value() && features->payments;
});

}  // namespace kx
