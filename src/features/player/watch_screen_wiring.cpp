// How the watch screen hands its flows what they need: each flow's hooks into the
// screen's session, engine, views and the other flows.
#include "features/player/watch_screen.h"

#include "core/player/mirror_memory.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "core/player/variant_choice_store.h"
#include "data/models/movie_detail.h"
#include "services/player/shared_player_controller.h"
#include "services/player/up_next_controller.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_flow.h"
#include "features/player/watch_services.h"
#include "features/player/watch_variant_state.h"

namespace kx {

namespace {

// The prompt is kept while it runs: its captures live in it.
QCoro::Task<std::optional<MeteredDecision>> watchAskWithPrompt(WatchMeteredPrompt prompt, QQuickItem* view,
                                                               ProviderContainer* container,
                                                               MeteredPromptInput input) {
    // A coroutine lambda reaches its captures through the lambda object itself. Calling a
    // temporary prompt would leave them dangling at the first suspension, so this frame owns the
    // prompt until the answer arrives.
    auto asking = prompt(view, *container, std::move(input));
    co_return co_await std::move(asking);
}

// The prompt is kept while it runs, as above.
QCoro::Task<> watchOfferWithPrompt(WatchDownloadPrompt prompt, QQuickItem* view, MovieDetail movie,
                                   Episode episode) {
    // The movie and episode are passed by value for the same reason: the offer keeps its own
    // copies even if the screen moves to another episode while it is open.
    auto offering = prompt(view, std::move(movie), std::move(episode));
    co_await std::move(offering);
}

// The check is kept while it runs, as above.
QCoro::Task<bool> watchAskDueWith(WatchMeteredAskNeeded askNeeded, ProviderContainer* container) {
    auto asking = askNeeded(*container);
    co_return co_await std::move(asking);
}

}  // namespace

// Hooks of all four flows capture the bare screen pointer, so none may be called once the screen
// is destroyed. They read members at the moment of the call, so a flow that asks for the session
// again after a wait gets the present one, not the one it began with.
WatchLeaveSequence::Hooks WatchScreenState::leaveHooks() {
    WatchLeaveSequence::Hooks hooks;
    hooks.mounted = [this] { return mounted(); };
    hooks.session = [this] { return m_session; };
    hooks.engine = [this] { return engine(); };
    hooks.desktop = [this] { return desktopEngine() != nullptr; };
    hooks.inSharedHost = [this] { return m_inSharedHost; };
    hooks.fullscreen = [this] { return m_fullscreen; };
    hooks.showStopped = [this] { setPhase(Phase::stopped); };
    // The vip data is stored before the phase changes, because the view built for Phase::vip takes
    // its message from m_vip. In the reverse order, anything that reacts to the new phase would
    // find the old data.
    hooks.showVip = [this](PlayStartVipRequired vip) {
        m_vip = std::move(vip);
        setPhase(Phase::vip);
    };
    hooks.fail = [this](QString code, QString message, bool retryable) { fail(code, message, retryable); };
    hooks.clearSharedPlayer = [this] { container()->notifier(sharedPlayerControllerProvider).clear(); };
    hooks.exitSharedFullscreen = [this] { container()->notifier(sharedPlayerControllerProvider).exitFullscreen(); };
    hooks.router = [this] { return screen().router(); };
    hooks.alias = [this] { return m_alias; };
    hooks.hasEpisode = [this] { return m_episodes.opened().has_value(); };
    // Both the movie detail and the opened episode are dereferenced without a test, so this may be
    // called only when both are present; hasEpisode answers for the episode.
    hooks.offerDownload = [this] {
        return watchOfferWithPrompt(container()->read(watchDownloadPromptProvider), screen().view(),
                                    *m_episodes.detail(), *m_episodes.opened());
    };
    return hooks;
}

WatchMeteredSwitch::Hooks WatchScreenState::meteredHooks() {
    WatchMeteredSwitch::Hooks hooks;
    hooks.mounted = [this] { return mounted(); };
    hooks.session = [this] { return m_session; };
    hooks.engine = [this] { return engine(); };
    hooks.desktopEngine = [this] { return desktopEngine(); };
    // The screen just lets go of its reference here, and the session lives on while anyone else
    // holds one. A flow that still needs it must fetch it through the session hook first. Clearing
    // it before the phase change keeps a loading screen from showing the old session.
    hooks.releaseSession = [this] {
        m_session = nullptr;
        setPhase(Phase::loading);
    };
    hooks.lighterThan = [this](const PlaySource& source) { return m_variants.lighterThan(source); };
    hooks.episodeTitle = [this] { return m_episodes.openedTitle(); };
    hooks.ask = [this](MeteredPromptInput input) {
        // The prompt is looked up for each question and handed by value to the helper, which keeps
        // it alive until the user answers.
        ProviderContainer* c = container();
        return watchAskWithPrompt(c->read(watchMeteredPromptProvider), screen().view(), c, std::move(input));
    };
    hooks.exit = [this] { exitScreen(); };
    hooks.offerDownloadThenExit = [this] { return m_leave.downloadThenExit(); };
    // The last argument of start is skipMetered. It is true because this flow has already put the
    // metered question, and a restart that asked again would send the user round in a circle.
    hooks.restart = [this](std::optional<QString> sourceId, double resumeAt) {
        return start(std::move(sourceId), resumeAt, true);
    };
    hooks.leave = [this] { return leave(); };
    return hooks;
}

WatchEpisodeSwitch::Hooks WatchScreenState::episodeHooks() {
    WatchEpisodeSwitch::Hooks hooks;
    hooks.mounted = [this] { return mounted(); };
    hooks.session = [this] { return m_session; };
    hooks.engine = [this] { return engine(); };
    hooks.desktopEngine = [this] { return desktopEngine(); };
    // Ownership moves to the caller: the screen holds no session afterwards, and a second call
    // returns null. The session is returned even when the screen is no longer mounted, so the
    // caller can still finish with it; only the phase change is skipped then.
    hooks.takeSession = [this] {
        std::shared_ptr<PlaybackSession> session = std::exchange(m_session, nullptr);
        if (mounted())
            setPhase(Phase::loading);
        return session;
    };
    hooks.playing = [this] { return m_phase == Phase::playing; };
    hooks.meteredBusy = [this] { return m_metered.busy(); };
    // The check is asynchronous, so it goes through the helper that owns the callable instead of
    // being called straight on the value read.
    hooks.meteredAskDue = [this] {
        ProviderContainer* c = container();
        return watchAskDueWith(c->read(watchMeteredAskNeededProvider), c);
    };
    hooks.otherEpisode = [this](const QString& episodeId) { return m_episodes.other(episodeId); };
    hooks.nextEpisode = [this] { return m_episodes.next(); };
    // The new id is set first, so lookups such as nextEpisode already count from it when the
    // shared player hears of the change. The audio pick is forgotten because it was made for the
    // episode being left.
    hooks.chooseEpisode = [this](const QString& episodeId) {
        m_episodes.setCurrentId(episodeId);
        if (m_inSharedHost)
            container()->notifier(sharedPlayerControllerProvider).episodeChanged(episodeId);
        m_desktopStatus.forgetAudioPick();
    };
    // Unlike restart in meteredHooks, the caller decides here whether the metered question is
    // skipped, and may leave the resume position empty.
    hooks.start = [this](std::optional<QString> sourceId, std::optional<double> resumeAt, bool skipMetered) {
        return start(std::move(sourceId), resumeAt, skipMetered);
    };
    hooks.autoplayNext = [this] { return m_settings.autoplayNext(); };
    // Two values are mapped: dub stays dub, and every other preference becomes original.
    hooks.audioPreference = [this] {
        return m_settings.preferredAudio() == PreferredAudio::dub ? AudioPreference::dub : AudioPreference::original;
    };
    // The flow gets a pointer to the screen's own member, so it must not keep it beyond the
    // screen's life.
    hooks.statusFollower = [this] { return &m_desktopStatus; };
    hooks.upNext = [this] { return m_upNext; };
    hooks.router = [this] { return screen().router(); };
    hooks.offerDownloadThenExit = [this] { return m_leave.downloadThenExit(); };
    hooks.showSnack = [this](const QString& text, int durationMs) { showSnack(text, durationMs); };
    return hooks;
}

WatchQualityChoice::Hooks WatchScreenState::qualityHooks() {
    WatchQualityChoice::Hooks hooks;
    hooks.mounted = [this] { return mounted(); };
    hooks.session = [this] { return m_session; };
    hooks.variants = [this] { return &m_variants; };
    // Empty until the movie detail is loaded, so the flow can tell that there is no movie yet to
    // store a choice under.
    hooks.movieId = [this]() -> std::optional<QString> {
        return m_episodes.detail() ? std::optional<QString>(m_episodes.detail()->card.id) : std::nullopt;
    };
    hooks.storeChoice = [this](QString movieId, VariantChoice choice) {
        return container()->read(variantChoiceStoreProvider)->write(std::move(movieId), std::move(choice));
    };
    // The written return type matters: without it the lambda would return a copy of the settings.
    // As a reference to m_settings, the result also shows values that useSetting puts in later.
    hooks.settings = [this]() -> const AppSettings& { return m_settings; };
    // This changes only the copy held by the screen, so the new value applies at once;
    // storeSetting is a separate hook that the flow has to call as well.
    hooks.useSetting = [this](const SettingKey<bool>& key, bool value) { m_settings = m_settings.withValue(key, value); };
    hooks.storeSetting = [this](const SettingKey<bool>& key, bool value) { storeSetting(key, value); };
    hooks.select = [this](const VariantChoice& choice) { return select(choice); };
    hooks.rebuild = [this] { rebuild(); };
    hooks.showSnack = [this](const QString& text, int durationMs) { showSnack(text, durationMs); };
    // Remembering runs detached, so a mirror switch does not wait for the memory to be written.
    // Without a mirror memory the choice is simply not remembered.
    hooks.rememberMirror = [this](const QString& mirrorId) {
        if (auto memory = container()->read(mirrorMemoryProvider))
            watchRunDetached(memory->remember(mirrorId), "mirror memory");
    };
    return hooks;
}

}  // namespace kx
