// Starting a play: the title and its episode, the quality pick, the session with its
// callbacks into this screen, the metered question before the grant opens, and what
// came of the start.
#include "features/player/watch_screen.h"

#include "core/layout/form_factor.h"
#include "core/netquality/data_meter_providers.h"
#include "core/netquality/metered_pause.h"
#include "core/netquality/network_info_providers.h"
#include "core/netquality/speed_history.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/player/desktop_player_status.h"
#include "core/player/display_caps.h"
#include "core/player/hls_subtitle_styler.h"
#include "core/player/mirror_memory.h"
#include "core/player/playback_session.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "core/player/session_mirror_switcher.h"
#include "core/player/subtitle_source_plan.h"
#include "core/player/subtitle_style_controller.h"
#include "core/player/variant_choice_store.h"
#include "core/player/variant_labels.h"
#include "core/player/variant_selection.h"
#include "data/models/movie_detail.h"
#include "data/repositories/catalog_providers.h"
#include "services/session/session_controller.h"
#include "services/player/native_window_fullscreen.h"
#include "features/player/other_device_request.h"
#include "features/player/other_device_view_state.h"
#include "services/player/play_source_rules.h"
#include "services/player/shared_player_controller.h"
#include "services/player/shared_player_providers.h"
#include "services/player/shared_video_keeper.h"
#include "services/player/up_next_controller.h"
#include "features/player/watch_desktop_status_follower.h"
#include "features/player/watch_engine_provider.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_flow.h"
#include "services/library/watch_history_refresh.h"
#include "features/player/watch_metered_answer.h"
#include "features/player/watch_services.h"
#include "features/player/watch_shared_view_publisher.h"
#include "features/player/watch_subtitle_follower.h"
#include "features/player/watch_variant_state.h"
#include "services/player/win_player_screen.h"
#include "platform/router/router.h"
#include "ui/fill_host.h"
#include "ui/frame_scheduler.h"
#include "ui/nav/routes.h"
#include "ui/snack_bar_messenger.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTimer>

namespace kx {

namespace {

// Used when the title loads but the wanted episode is not in it. runStart() shows it without a
// retry.
const QString watchEpisodeGoneMessage = QStringLiteral("Tập này không còn trong phim.");

// The title once its provider finished loading (its error rethrown).
QCoro::Task<MovieDetail> watchLoadedDetail(ProviderContainer* container, QString alias) {
    // Not a coroutine itself: it hands on the task of watchLoaded(), so an error surfaces where
    // the caller awaits it.
    return watchLoaded<MovieDetail>(container, movieDetailProvider(alias));
}

}  // namespace

// For callers that cannot wait. Errors derived from std::exception are already turned into an
// error view inside start().
void WatchScreenState::startDetached() {
    watchRunDetached(start(), "start");
}

// Wraps runStart() so that an unexpected exception ends in an error view. A forced source wins
// over the stored pick, and resumeAt takes effect only together with skipMetered, as vettingFor()
// shows.
QCoro::Task<> WatchScreenState::start(std::optional<QString> forcedSourceId, std::optional<double> resumeAt,
                                      bool skipMetered) {
    QPointer<WatchScreenState> self(this);
    // Predicts the number runStart() is about to take, because QCoro tasks begin running when
    // called. With m_generation at 4, both use 5; if another start has moved it to 6,
    // checkpoint(5) can tell that this failure is outdated.
    const int g = m_generation + 1;
    try {
        auto running = runStart(std::move(forcedSourceId), resumeAt, skipMetered);
        co_await std::move(running);
    } catch (const std::exception& e) {
        // A start that breaks shows an error with retry rather than loading for ever.
        watchLogThrottled(QStringLiteral("start failed: %1").arg(QString::fromUtf8(e.what())));
        if (self && self->checkpoint(g))
            self->fail(QStringLiteral("UNKNOWN"), unknownErrorMessage, true);
    }
}

// Runs a start in a fixed order: release the old session, load the title, open the episode, gather
// what the quality pick depends on, then create and start a new session. Any wait can be overtaken
// by a newer start or the end of the screen, hence the repeated checks.
QCoro::Task<> WatchScreenState::runStart(std::optional<QString> forcedSourceId, std::optional<double> resumeAt,
                                         bool skipMetered) {
    QPointer<WatchScreenState> self(this);
    ProviderContainer* c = container();
    const int g = ++m_generation;
    // A follow-up left by an earlier refused grant must not run when this start is cancelled.
    m_afterCancel = {};
    // Otherwise a countdown from the previous episode could switch episodes in the middle of this
    // start.
    if (m_upNext)
        m_upNext->cancel();
    // Detached before it is disposed, so the old session's end no longer matches m_session.
    std::shared_ptr<PlaybackSession> previous = std::exchange(m_session, nullptr);
    if (mounted())
        setPhase(Phase::loading);
    // Waited for before going on, since the old and the new session are given the same engine.
    if (previous) {
        auto disposing = previous->dispose();
        co_await std::move(disposing);
        if (!self)
            co_return;
    }
    if (!m_inSharedHost) {
        // Only one session plays: the shared player lets go of its session first.
        auto stopping = c->notifier(sharedPlayerControllerProvider).stopForOtherPlayer();
        co_await std::move(stopping);
        if (!self || !checkpoint(g))
            co_return;
    }

    std::optional<MovieDetail> detail;
    try {
        auto loading = watchLoadedDetail(c, m_alias);
        detail = co_await std::move(loading);
    } catch (const ApiException& e) {
        // An API error keeps its own code and message, while other errors get a general one. Both
        // allow a retry, and neither is shown if the start has been overtaken.
        if (self && checkpoint(g))
            fail(e.code(), e.message(), true);
        co_return;
    } catch (...) {
        if (self && checkpoint(g))
            fail(QStringLiteral("UNKNOWN"), unknownErrorMessage, true);
        co_return;
    }
    if (!self || !checkpoint(g))
        co_return;

    // The id the screen was opened with is only the first value. A retry or a switch by
    // playEpisode() keeps the episode already current.
    if (!m_episodes.currentId())
        m_episodes.setCurrentId(m_episodeIdField);
    // open() also makes opened() and detail() available, which the following steps read without
    // testing. A retry is not offered because the loaded title simply lacks the episode.
    if (!m_episodes.open(*detail)) {
        fail(QStringLiteral("NOT_FOUND"), watchEpisodeGoneMessage, false);
        co_return;
    }
    // Done before the bandwidth lookup below, which filters the speed history by this key.
    try {
        if (const auto network = c->read(networkInfoProvider); network.hasValue())
            m_networkKey = netKindKey(network.value().kind);
    } catch (...) {
        // Without a network reading the key stays as it was.
    }
    m_variants.setSources(playSourcesOf(*m_episodes.opened()));

    auto loadingSettings = c->read(watchSettingsProvider)();
    // Loaded again on each start, so settings changed since the last play take effect.
    m_settings = co_await std::move(loadingSettings);
    if (!self)
        co_return;
    try {
        auto reading = c->read(displayCapsSourceProvider)->read();
        // Read on each start rather than kept from the first, so a change of display counts for
        // the next play.
        m_variants.setCaps(co_await std::move(reading));
    } catch (...) {
        // The caps this screen started with stay.
    }
    if (!self)
        co_return;
    // Applied after the caps are set, so the known decoding limit holds for the caps just read.
    if (m_settings.decode4kFailed())
        m_variants.limitDecoding();
    auto measuring = recentBandwidthMbps();
    // The value is 0 when there is no history or it cannot be read. That is no reason to stop the
    // start.
    m_variants.setBandwidthMbps(co_await std::move(measuring));
    if (!self)
        co_return;
    try {
        auto readingChoice = c->read(variantChoiceStoreProvider)->read(m_episodes.detail()->card.id);
        m_variants.setChoice(co_await std::move(readingChoice));
    } catch (...) {
        // A stored choice that cannot be read is replaced by the default, so one kept from the
        // previous play does not linger.
        m_variants.setChoice(VariantChoice());
    }
    if (!self || !checkpoint(g))
        co_return;

    // Selecting comes after sources, settings, caps, bandwidth and choice, because the selection
    // draws on them. Moving it up would decide with values from the previous play.
    m_variants.adopt(m_variants.choice(), select(m_variants.choice()));

    std::shared_ptr<PlaybackSession> session = PlaybackSession::create(sessionOptions(c));
    // Set before the start, because the session's callbacks and the comparison in handle() expect
    // to find the running session here.
    m_session = session;
    // The end is followed from before the start, so an end that comes early is not missed.
    watchRunDetached(m_leave.followEnd(session), "session end");

    // The caller's source comes first and the viewer's own pick second. If both are empty, none is
    // forced and only the preferred kind is passed.
    std::optional<QString> forced = forcedSourceId;
    if (!forced)
        forced = m_variants.ownPick();
    const std::optional<SourceKind> preferKind = m_variants.choice().kind;
    auto starting = session->start(vettingFor(skipMetered, resumeAt), preferKind, forced);
    const PlayStartResult result = co_await std::move(starting);
    // A newer start has its own session by now, so this result is dropped.
    if (!self || !checkpoint(g))
        co_return;
    auto handling = handle(session, result);
    co_await std::move(handling);
}

// Builds the session's settings and its callbacks into this screen. Caps, target and engine are
// taken as they are now, so it must be called after runStart() has opened the episode and read the
// settings.
PlaybackSessionOptions WatchScreenState::sessionOptions(ProviderContainer* c) {
    PlaybackSessionOptions options;
    options.api = c->read(apiClientProvider);
    options.caps = m_variants.caps();
    options.clock = c->read(watchSessionClockProvider);
    options.deviceKind = c->read(deviceKindProvider);
    options.engine = engine();
    options.headers = c->read(watchMediaHeadersProvider);
    const bool desktop = desktopEngine() != nullptr;
    // A mirror switcher is handed over only with the desktop engine. The native player's session
    // gets none from this screen.
    if (desktop) {
        if (auto switcher = c->read(watchMirrorSwitcherProvider))
            options.mirrorSwitcher = std::make_shared<StandardSessionMirrorSwitcher>(std::move(switcher));
    }
    // The session can outlive the screen, so the callbacks hold this pointer and do nothing once
    // it is empty.
    QPointer<WatchScreenState> guard(this);
    // Read when asked, not copied, so a network change during the play gives the new name.
    options.networkName = [guard]() -> std::optional<QString> {
        return guard ? std::optional<QString>(guard->m_networkKey) : std::nullopt;
    };
    options.onDecodeError = [guard] {
        if (guard)
            watchRunDetached(guard->onDecodeError(), "decoder fall-back");
    };
    options.onEpisodeRequested = [guard](const QString& episodeId) {
        if (guard)
            guard->onEpisodeRequested(episodeId);
    };
    options.onMirrorSwitched = [guard](const PlayMirror& mirror, MirrorSwitchReason) {
        if (guard)
            guard->onMirrorSwitched(mirror);
    };
    options.onNextEpisodeRequested = [guard](bool automatic) {
        if (guard)
            guard->onNextEpisodeRequested(automatic);
    };
    options.onVariantRequested = [guard](const QString& sourceId) {
        if (guard)
            guard->onVariantRequested(sourceId);
    };
    // The history and the continue row follow each saved position, also the last one a
    // closing session sends after this screen has gone.
    options.onProgressSaved = [refresh = std::weak_ptr<WatchHistoryRefresh>(c->read(watchHistoryRefreshProvider))] {
        // The callback holds the refresh weakly, so a lingering session does not keep it alive. If
        // it has gone, the request is dropped.
        if (const std::shared_ptr<WatchHistoryRefresh> live = refresh.lock())
            live->request();
    };
    options.pickStartMirror = c->read(watchMirrorStartProvider);
    options.preferMirror = c->read(watchPreferMirrorProvider);
    options.prepareRequest = [guard, prepare = c->read(watchRequestPreparerProvider),
                              desktop](PlaybackRequest request) -> QCoro::Task<PlaybackRequest> {
        // The inner lambda captures nothing and takes its values as parameters. Parameters are
        // copied into the coroutine frame, while captures would vanish with the lambda object
        // during a wait.
        return [](QPointer<WatchScreenState> me, WatchRequestPreparer preparer, PlaybackRequest req,
                  bool remember) -> QCoro::Task<PlaybackRequest> {
            auto preparing = preparer(std::move(req));
            PlaybackRequest prepared = co_await std::move(preparing);
            // The style the subtitles were prepared in: a later change compares with it.
            if (remember && me && prepared.subtitleUrl) {
                // Loading the style is another wait, so the screen is checked again before the
                // style is noted.
                auto loading = loadedSubtitleStyle(*me->container());
                const SubtitleStyle style = co_await std::move(loading);
                if (me)
                    me->m_subtitles.notePrepared(style);
            }
            co_return prepared;
        }(guard, prepare, std::move(request), desktop);
    };
    // The native player is reopened when the source changes, while the desktop engine is not.
    options.reopenOnSourceSwitch = !desktop;
    options.target = m_episodes.target(m_settings);
    options.variantMenu = [guard](const PlayGrant& grant) {
        PlaybackVariantMenu menu;
        if (!guard)
            return menu;
        // Built from the current state at each call, so limits and picks made during the play show
        // up. The selected entry is worked out from the grant that is really playing.
        menu.options = guard->m_variants.menuOptions();
        menu.selectedId = guard->m_variants.selectedIdFor(grant.source.id);
        return menu;
    };
    return options;
}

// Asks the metered question before the grant opens, unless the caller already did.
PlaybackSession::Vetting WatchScreenState::vettingFor(bool skipMetered, std::optional<double> resumeAt) {
    // There are three outcomes: without skipMetered the question is asked, with it and a position
    // the grant is copied to resume there, and with neither the vetting stays empty. A start with
    // (none, 754, true) resumes at 754, while (none, none, true) leaves the grant as it came.
    QPointer<WatchScreenState> guard(this);
    PlaybackSession::Vetting vetting;
    if (!skipMetered) {
        vetting = [guard](PlayGrant grant) -> QCoro::Task<std::optional<PlayGrant>> {
            // With the screen gone nobody can answer, so the grant is refused by returning
            // nothing.
            if (!guard)
                return []() -> QCoro::Task<std::optional<PlayGrant>> { co_return std::nullopt; }();
            return guard->askMeteredBeforeOpen(std::move(grant));
        };
    } else if (resumeAt) {
        // Presence decides, not the value: a resumeAt of 0 still overrides the grant and starts
        // from the beginning.
        const double at = *resumeAt;
        vetting = [at](PlayGrant grant) -> QCoro::Task<std::optional<PlayGrant>> {
            return [](PlayGrant g, double resume) -> QCoro::Task<std::optional<PlayGrant>> {
                co_return g.copyWith(resume);
            }(std::move(grant), at);
        };
    }
    return vetting;
}

// Works out a selection without changing anything. The caller passes the result to adopt() to make
// it current, and m_settings must be up to date before the call.
VariantSelection WatchScreenState::select(const VariantChoice& choice) const {
    return m_variants.selectWith(choice, m_settings, container()->read(deviceKindProvider));
}

// Estimates the speed of the current network from past measurements. A missing store or a failed
// read gives 0 instead of an error.
QCoro::Task<double> WatchScreenState::recentBandwidthMbps() {
    try {
        auto store = container()->read(speedHistoryStoreProvider);
        if (!store)
            co_return 0.0;
        // Copied before the wait, so the entries are judged for the network that was current when
        // the question was put, even if it changes during the read.
        const QString key = m_networkKey;
        auto reading = store->read();
        const QList<SpeedHistoryEntry> entries = co_await std::move(reading);
        co_return watchRecentBandwidthMbps(entries, key, QDateTime::currentDateTime());
    } catch (...) {
        co_return 0.0;
    }
}

// Decides about a grant that has not been opened yet. Returning it, possibly with a new resume
// point, lets it play; returning nothing refuses it, and handle() then runs what was left in
// m_afterCancel.
QCoro::Task<std::optional<PlayGrant>> WatchScreenState::askMeteredBeforeOpen(PlayGrant grant) {
    QPointer<WatchScreenState> self(this);
    if (!mounted())
        co_return std::nullopt;
    const std::optional<PlaySource> lighter = m_variants.lighterThan(grant.source);
    // Nothing plays yet, so the position shown in the question is the grant's own resume point.
    MeteredPromptInput input = watchMeteredPromptInput(grant, grant.resumeSec, lighter, m_episodes.openedTitle());
    ProviderContainer* c = container();
    // Kept in a local while the question is open, since the callable must outlive the coroutine it
    // returned.
    auto prompt = c->read(watchMeteredPromptProvider);
    std::optional<MeteredDecision> decision;
    try {
        auto asking = prompt(screen().view(), *c, std::move(input));
        decision = co_await std::move(asking);
    } catch (...) {
        // A prompt that fails lets the grant play, as when no warning is due.
        decision = MeteredDecision{};
    }
    if (!self || !mounted())
        co_return std::nullopt;
    // Whatever does not play this grant runs once the session reports it cancelled.
    const WatchMeteredAnswer answer = watchMeteredAnswer(decision, lighter);
    switch (answer.step) {
    case WatchMeteredAnswer::Step::exit:
        // The callback may hold this directly: it is stored in the screen itself and called by the
        // screen's own handle().
        m_afterCancel = [this] { exitScreen(); };
        co_return std::nullopt;
    case WatchMeteredAnswer::Step::offerDownload:
        m_afterCancel = [this] { watchRunDetached(m_leave.downloadThenExit(), "download"); };
        co_return std::nullopt;
    case WatchMeteredAnswer::Step::play:
        break;
    }
    // This grant is for the heavier source, so it is refused and a new start is queued with the
    // lighter one. That start skips the question, which would otherwise appear twice, and takes
    // the resume point from its new grant.
    if (answer.sourceId) {
        m_afterCancel = [this, lighterId = *answer.sourceId] {
            watchRunDetached(start(lighterId, std::nullopt, true), "lighter start");
        };
        co_return std::nullopt;
    }
    // From the start sets the resume point to 0; otherwise a grant resuming at 754 passes
    // unchanged.
    co_return answer.fromStart ? grant.copyWith(0) : grant;
}

// Turns a start's result into the screen's next state. Both runStart() and askOtherDevice() end
// here, so a takeover is treated like a first start.
QCoro::Task<> WatchScreenState::handle(std::shared_ptr<PlaybackSession> session,
                                       std::optional<PlayStartResult> result) {
    // A result for a session that is no longer the screen's own is dropped, so a late answer
    // cannot disturb a newer play.
    if (!mounted() || session != m_session)
        co_return;
    ++m_handled;
    // Happens when the question about the other device closes without an answer: the viewer chose
    // not to play.
    if (!result) {
        exitScreen();
        co_return;
    }
    if (std::holds_alternative<PlayStartCancelled>(*result)) {
        // Moved out before it is called. The follow-up may start a new play, and runStart() clears
        // m_afterCancel right away, which would destroy the function while it runs.
        std::function<void()> next = std::exchange(m_afterCancel, {});
        if (next)
            next();
        else
            exitScreen();
    } else if (std::holds_alternative<PlayStartOk>(*result)) {
        // Rearmed before the phase turns to playing, so that a status arriving after that can
        // report the end of this play.
        m_desktopStatus.rearmEnd();
        setPhase(Phase::playing);
        // The visibility is set here because onSubtitleStyleChanged() passes changes on only while
        // playing, so one made during loading would be lost. If the style is not loaded yet, the
        // engine keeps its own state.
        if (DesktopPlayerEngine* desktop = desktopEngine()) {
            const AsyncValue<SubtitleStyle> style = container()->read(subtitleStyleProvider);
            if (style.hasValue())
                watchRunDetached(desktop->setSubtitlesEnabled(style.value().show), "subtitles");
        }
    } else if (const auto* vip = std::get_if<PlayStartVipRequired>(&*result)) {
        // Stored before the phase changes, as in showEnd(), so the VIP view finds its details.
        m_vip = *vip;
        setPhase(Phase::vip);
    } else if (const auto* failed = std::get_if<PlayStartFailed>(&*result)) {
        fail(failed->code, failed->message, true);
    } else if (const auto* tooMany = std::get_if<PlayStartTooManyStreams>(&*result)) {
        // The answer comes back into handle(), so another refusal for too many streams simply asks
        // again.
        auto asking = askOtherDevice(session, *tooMany);
        co_await std::move(asking);
    }
}

// Puts the question in a provider, opens the page that asks it and feeds the page's result back
// into handle().
QCoro::Task<> WatchScreenState::askOtherDevice(std::shared_ptr<PlaybackSession> session,
                                               PlayStartTooManyStreams result) {
    QPointer<WatchScreenState> self(this);
    ProviderContainer* c = container();
    Router* router = screen().router();
    // The request sits in a provider outside this screen, so it must not keep the session alive.
    std::weak_ptr<PlaybackSession> weak = session;
    OtherDeviceRequest request;
    request.device = result.otherDevice;
    request.message = result.message;
    request.takeOver = [weak](OtherDevice device) -> QCoro::Task<PlayStartResult> {
        return [](std::weak_ptr<PlaybackSession> w, OtherDevice d) -> QCoro::Task<PlayStartResult> {
            std::shared_ptr<PlaybackSession> s = w.lock();
            // With the session gone there is nothing to take over with, which counts as a
            // cancelled start. Otherwise the locked pointer holds the session until the takeover
            // is done.
            if (!s)
                co_return PlayStartCancelled{};
            auto taking = s->takeOverAndPlay(std::move(d));
            co_return co_await std::move(taking);
        }(weak, std::move(device));
    };
    // Set before the page opens, so the page finds its request.
    c->notifier(pendingOtherDeviceProvider).set(std::move(request));
    std::optional<QVariant> closedWith;
    if (router) {
        auto pushing = router->pushForResult(QStringLiteral("/dang-xem-may-khac"));
        closedWith = co_await std::move(pushing);
    }
    if (!self || !mounted())
        co_return;
    // Taken back once the page has closed, so the old request and its callback do not linger.
    c->notifier(pendingOtherDeviceProvider).set(std::nullopt);
    std::optional<PlayStartResult> answer;
    // Going back without choosing brings no result of this type, and neither does a missing
    // router. The answer then stays empty and handle() leaves the screen.
    if (closedWith && closedWith->canConvert<PlayStartResult>())
        answer = closedWith->value<PlayStartResult>();
    auto handling = handle(session, answer);
    co_await std::move(handling);
}

}  // namespace kx
