// The outside services of the watch screen, each a provider that yields a service or a
// function: request preparation, media headers, settings, mirrors, the metered-network
// question, the download prompt and the payments switch. (The engine, the session clock
// and the waiting take-over question have providers of their own.)
#pragma once

#include "core/player/play_grant.h"
#include "core/player/play_mirror.h"
#include "core/player/playback_request.h"
#include "core/player/subtitle_style.h"
#include "services/metered_warning/metered_decision.h"
#include "services/metered_warning/metered_warning_prompt.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace kx {

class AppSettings;
class MirrorSwitcher;
struct Episode;
struct MovieDetail;

using WatchRequestPreparer = std::function<QCoro::Task<PlaybackRequest>(PlaybackRequest request)>;
// The desktop step that restyles a request's subtitles for the given style.
using DesktopSubtitlePreparation =
    std::function<QCoro::Task<PlaybackRequest>(PlaybackRequest request, SubtitleStyle style)>;
using WatchSettingsLoader = std::function<QCoro::Task<AppSettings>()>;
using WatchMirrorStart = std::function<QCoro::Task<std::optional<PlayMirror>>(PlayGrant grant)>;
using WatchPreferMirror = std::function<QCoro::Task<std::optional<QString>>()>;
using WatchMeteredAskNeeded = std::function<QCoro::Task<bool>(ProviderContainer& container)>;
using WatchMeteredPrompt = std::function<QCoro::Task<std::optional<MeteredDecision>>(
    QQuickItem* context, ProviderContainer& container, MeteredPromptInput input)>;
using WatchDownloadPrompt = std::function<QCoro::Task<>(QQuickItem* context, MovieDetail movie, Episode episode)>;

// The app's subtitle styler adapting the request's subtitle files (a seam for tests).
extern const Provider<DesktopSubtitlePreparation> desktopSubtitlePreparationProvider;
// A request without a subtitle address comes back as it is, without waiting for the
// style; else the desktop step with the saved subtitle style.
extern const Provider<WatchRequestPreparer> watchRequestPreparerProvider;
// Exactly {"User-Agent": the device's user agent}; no authorisation ever.
extern const Provider<QMap<QString, QString>> watchMediaHeadersProvider;
// The loaded settings; all defaults when they cannot be loaded.
extern const Provider<WatchSettingsLoader> watchSettingsProvider;
// The start probe's pick, sampling 512 KiB of each mirror within 3 s (1 s of grace).
extern const Provider<WatchMirrorStart> watchMirrorStartProvider;
// One switcher for the app run: blocks outlive the episode.
extern const Provider<std::shared_ptr<MirrorSwitcher>> watchMirrorSwitcherProvider;
extern const Provider<WatchPreferMirror> watchPreferMirrorProvider;
extern const Provider<WatchMeteredAskNeeded> watchMeteredAskNeededProvider;
extern const Provider<WatchMeteredPrompt> watchMeteredPromptProvider;
// Defined by the app layer: the title page's download handler.
extern const Provider<WatchDownloadPrompt> watchDownloadPromptProvider;
// The configuration's payments switch; off while none is loaded, and on iOS.
extern const Provider<bool> watchPaymentsEnabledProvider;

// The saved subtitle style once loaded (the default when the load failed).
QCoro::Task<SubtitleStyle> loadedSubtitleStyle(ProviderContainer& container);

}  // namespace kx
