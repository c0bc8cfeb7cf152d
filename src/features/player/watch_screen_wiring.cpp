// How the watch screen hands its flows what they need: each flow's hooks into the
// screen's session, engine, views and the other flows.
#include "features/player/watch_screen.h"

#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_services.h"
#include "features/player/watch_variant_state.h"

namespace kx {

namespace {

// The prompt is kept while it runs: its captures live in it.
QCoro::Task<std::optional<MeteredDecision>> watchAskWithPrompt(WatchMeteredPrompt prompt, QQuickItem* view,
                                                               ProviderContainer* container,
                                                               MeteredPromptInput input) {
    auto asking = prompt(view, *container, std::move(input));
    co_return co_await std::move(asking);
}

}  // namespace

WatchMeteredSwitch::Hooks WatchScreenState::meteredHooks() {
    WatchMeteredSwitch::Hooks hooks;
    hooks.mounted = [this] { return mounted(); };
    hooks.session = [this] { return m_session; };
    hooks.engine = [this] { return engine(); };
    hooks.desktopEngine = [this] { return desktopEngine(); };
    hooks.releaseSession = [this] {
        m_session = nullptr;
        setPhase(Phase::loading);
    };
    hooks.lighterThan = [this](const PlaySource& source) { return m_variants.lighterThan(source); };
    hooks.episodeTitle = [this] { return m_episodes.openedTitle(); };
    hooks.ask = [this](MeteredPromptInput input) {
        ProviderContainer* c = container();
        return watchAskWithPrompt(c->read(watchMeteredPromptProvider), screen().view(), c, std::move(input));
    };
    hooks.exit = [this] { exitScreen(); };
    hooks.offerDownloadThenExit = [this] { return downloadThenExit(); };
    hooks.restart = [this](std::optional<QString> sourceId, double resumeAt) {
        return start(std::move(sourceId), resumeAt, true);
    };
    hooks.leave = [this] { return leave(); };
    return hooks;
}

}  // namespace kx
