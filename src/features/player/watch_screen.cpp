#include "features/player/watch_screen.h"
#include "features/player/shared_video_keeper.h"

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
#include "features/auth/session_controller.h"
#include "features/player/native_window_fullscreen.h"
#include "features/player/other_device_request.h"
#include "features/player/other_device_view_state.h"
#include "features/player/play_source_rules.h"
#include "features/player/shared_player_controller.h"
#include "features/player/shared_player_providers.h"
#include "features/player/up_next_controller.h"
#include "features/player/watch_engine_provider.h"
#include "features/player/watch_episode_list.h"
#include "features/player/watch_flow.h"
#include "features/player/watch_history_refresh.h"
#include "features/player/watch_metered_answer.h"
#include "features/player/watch_desktop_status_follower.h"
#include "features/player/watch_services.h"
#include "features/player/watch_shared_view_publisher.h"
#include "features/player/watch_subtitle_follower.h"
#include "features/player/watch_variant_state.h"
#include "features/player/win_player_screen.h"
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

const QString watchUnknownErrorMessage = QStringLiteral("Có lỗi xảy ra, thử lại sau.");
const QString watchEpisodeGoneMessage = QStringLiteral("Tập này không còn trong phim.");
const QString watchVipStoppedMessage = QStringLiteral("Gói VIP đã hết hạn nên phim đã dừng.");
constexpr int watchSnackDefaultMs = 4000;

// The title once its provider finished loading (its error rethrown).
QCoro::Task<MovieDetail> watchLoadedDetail(ProviderContainer* container, QString alias) {
    return watchLoaded<MovieDetail>(container, movieDetailProvider(alias));
}

}  // namespace

QString watchVipMessage(const PlayStartVipRequired& result) {
    if (!result.vipExpiresAt || !result.vipExpiresAt->isValid())
        return result.message;
    const QString expiry = QStringLiteral("VIP hết hạn ngày ") +
                           result.vipExpiresAt->toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) + u'.';
    return result.message.isEmpty() ? expiry : result.message + u' ' + expiry;
}

WatchScreenState::WatchScreenState(QObject* parent)
    : ScreenViewState(parent),
      m_upNext(nullptr),
      m_stoppedView(new OtherDeviceViewState(this)),
      m_sharedView([this] { return mounted(); }) {
    OtherDeviceViewState::Content content;
    content.mode = OtherDeviceMode::stopped;
    m_stoppedView->show(
        std::move(content), [this] { retry(); }, [this] { exitScreen(); });
}

WatchScreenState::~WatchScreenState() {
    dispose();
    *m_alive = false;
}

void WatchScreenState::setAlias(const QString& alias) {
    if (m_alias == alias)
        return;
    m_alias = alias;
    emit fieldsChanged();
}

void WatchScreenState::setEpisodeId(const QString& episodeId) {
    if (m_episodeIdField == episodeId)
        return;
    m_episodeIdField = episodeId;
    emit fieldsChanged();
}

void WatchScreenState::setInSharedHost(bool shared) {
    if (m_inSharedHost == shared)
        return;
    m_inSharedHost = shared;
    emit fieldsChanged();
}

void WatchScreenState::setFullscreen(bool fullscreen) {
    if (m_fullscreen == fullscreen)
        return;
    m_fullscreen = fullscreen;
    emit fieldsChanged();
}

void WatchScreenState::setGeneration(int generation) {
    if (m_generationField == generation)
        return;
    m_generationField = generation;
    emit fieldsChanged();
}

QString WatchScreenState::phaseName() const {
    switch (m_phase) {
    case Phase::loading:
        return QStringLiteral("loading");
    case Phase::playing:
        return QStringLiteral("playing");
    case Phase::vip:
        return QStringLiteral("vip");
    case Phase::failed:
        return QStringLiteral("failed");
    case Phase::stopped:
        return QStringLiteral("stopped");
    }
    return {};
}

QString WatchScreenState::backdropText() const {
    return m_phase == Phase::playing ? QStringLiteral("Đang phát trong trình phát") : loadingLabel();
}

QObject* WatchScreenState::playerObject() const {
    return m_player;
}

QString WatchScreenState::errorTitle() const {
    return m_phase == Phase::failed ? playFailedTitle(m_failedCode) : QString();
}

bool WatchScreenState::networkError() const {
    return m_phase == Phase::failed && isNetworkCode(m_failedCode);
}

QString WatchScreenState::vipMessage() const {
    return m_vip ? watchVipMessage(*m_vip) : QString();
}

bool WatchScreenState::paymentsEnabled() const {
    ProviderContainer* c = container();
    return c && c->read(watchPaymentsEnabledProvider);
}

QString WatchScreenState::vipUpsellLabel() const {
    return vipUpsellText(QStringLiteral("Mua VIP trong app sắp mở"));
}

bool WatchScreenState::mounted() const {
    return !m_disposed && screen().mounted();
}

ProviderContainer* WatchScreenState::container() const {
    ProviderContainer* c = screen().container();
    return c ? c : ProviderContainer::global();
}

PlayerEngine* WatchScreenState::engine() const {
    return m_engine.get();
}

DesktopPlayerEngine* WatchScreenState::desktopEngine() const {
    return qobject_cast<DesktopPlayerEngine*>(m_engine.get());
}

bool WatchScreenState::checkpoint(int generation) const {
    return m_generation == generation && mounted();
}

void WatchScreenState::setPhase(Phase phase) {
    m_phase = phase;
    rebuildPlayer();
    emit phaseChanged();
    if (m_inSharedHost)
        publishShared();
}

void WatchScreenState::rebuild() {
    WinPlayerScreen* before = m_player;
    rebuildPlayer();
    if (m_player && m_player == before)
        m_player->updateArgs(playerArgs());
    // Entering or leaving full screen builds or drops the player without a phase change.
    if (m_player != before)
        emit phaseChanged();
    if (m_inSharedHost)
        publishShared();
}

void WatchScreenState::fail(const QString& code, const QString& message, bool retryable) {
    m_failedCode = code;
    m_failedMessage = message;
    m_retryable = retryable;
    setPhase(Phase::failed);
}

void WatchScreenState::begin() {
    if (m_begun || m_disposed)
        return;
    ProviderContainer* c = container();
    if (!c)
        return;
    m_begun = true;
    if (!m_upNext) {
        m_upNext = new UpNextController(c->read(watchSessionClockProvider), this);
    }
    // The subscriptions keep the engine and its data meter alive while the screen lives.
    try {
        if (m_inSharedHost) {
            m_engineSub = c->listen(sharedPlayerEngineProvider, [](const auto&) {});
            m_engine = c->read(sharedPlayerEngineProvider);
        } else {
            m_engineSub = c->listen(watchPlayerEngineProvider, [](const auto&) {});
            m_engine = c->read(watchPlayerEngineProvider);
        }
    } catch (const std::exception& e) {
        // No player on this device: the page says so instead of failing to build.
        watchLogThrottled(QStringLiteral("no player engine: %1").arg(QString::fromUtf8(e.what())));
        m_engine.reset();
    }
    if (!m_engine) {
        fail(QStringLiteral("UNKNOWN"), watchUnknownErrorMessage, false);
        return;
    }
    m_meterSub = c->listen(playbackDataMeterProvider(m_engine.get()), [](const auto&) {});
    listenWhilePlaying(c);
    startDetached();
}

void WatchScreenState::startDetached() {
    watchRunDetached(start(), "start");
}

QCoro::Task<> WatchScreenState::start(std::optional<QString> forcedSourceId, std::optional<double> resumeAt,
                                      bool skipMetered) {
    QPointer<WatchScreenState> self(this);
    const int g = m_generation + 1;
    try {
        auto running = runStart(std::move(forcedSourceId), resumeAt, skipMetered);
        co_await std::move(running);
    } catch (const std::exception& e) {
        // A start that breaks shows an error with retry rather than loading for ever.
        watchLogThrottled(QStringLiteral("start failed: %1").arg(QString::fromUtf8(e.what())));
        if (self && self->checkpoint(g))
            self->fail(QStringLiteral("UNKNOWN"), watchUnknownErrorMessage, true);
    }
}

QCoro::Task<> WatchScreenState::runStart(std::optional<QString> forcedSourceId, std::optional<double> resumeAt,
                                         bool skipMetered) {
    QPointer<WatchScreenState> self(this);
    ProviderContainer* c = container();
    const int g = ++m_generation;
    m_afterCancel = {};
    if (m_upNext)
        m_upNext->cancel();
    std::shared_ptr<PlaybackSession> previous = std::exchange(m_session, nullptr);
    if (mounted())
        setPhase(Phase::loading);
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
        if (self && checkpoint(g))
            fail(e.code(), e.message(), true);
        co_return;
    } catch (...) {
        if (self && checkpoint(g))
            fail(QStringLiteral("UNKNOWN"), watchUnknownErrorMessage, true);
        co_return;
    }
    if (!self || !checkpoint(g))
        co_return;

    if (!m_episodes.currentId())
        m_episodes.setCurrentId(m_episodeIdField);
    if (!m_episodes.open(*detail)) {
        fail(QStringLiteral("NOT_FOUND"), watchEpisodeGoneMessage, false);
        co_return;
    }
    try {
        if (const auto network = c->read(networkInfoProvider); network.hasValue())
            m_networkKey = netKindKey(network.value().kind);
    } catch (...) {
        // Without a network reading the key stays as it was.
    }
    m_variants.setSources(playSourcesOf(*m_episodes.opened()));

    auto loadingSettings = c->read(watchSettingsProvider)();
    m_settings = co_await std::move(loadingSettings);
    if (!self)
        co_return;
    try {
        auto reading = c->read(displayCapsSourceProvider)->read();
        m_variants.setCaps(co_await std::move(reading));
    } catch (...) {
        // The caps this screen started with stay.
    }
    if (!self)
        co_return;
    if (m_settings.decode4kFailed())
        m_variants.limitDecoding();
    auto measuring = recentBandwidthMbps();
    m_variants.setBandwidthMbps(co_await std::move(measuring));
    if (!self)
        co_return;
    try {
        auto readingChoice = c->read(variantChoiceStoreProvider)->read(m_episodes.detail()->card.id);
        m_variants.setChoice(co_await std::move(readingChoice));
    } catch (...) {
        m_variants.setChoice(VariantChoice());
    }
    if (!self || !checkpoint(g))
        co_return;

    m_variants.adopt(m_variants.choice(), select(m_variants.choice()));

    PlaybackSessionOptions options;
    options.api = c->read(apiClientProvider);
    options.caps = m_variants.caps();
    options.clock = c->read(watchSessionClockProvider);
    options.deviceKind = c->read(deviceKindProvider);
    options.engine = engine();
    options.headers = c->read(watchMediaHeadersProvider);
    const bool desktop = desktopEngine() != nullptr;
    if (desktop) {
        if (auto switcher = c->read(watchMirrorSwitcherProvider))
            options.mirrorSwitcher = std::make_shared<StandardSessionMirrorSwitcher>(std::move(switcher));
    }
    QPointer<WatchScreenState> guard(this);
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
        if (const std::shared_ptr<WatchHistoryRefresh> live = refresh.lock())
            live->request();
    };
    options.pickStartMirror = c->read(watchMirrorStartProvider);
    options.preferMirror = c->read(watchPreferMirrorProvider);
    options.prepareRequest = [guard, prepare = c->read(watchRequestPreparerProvider),
                              desktop](PlaybackRequest request) -> QCoro::Task<PlaybackRequest> {
        return [](QPointer<WatchScreenState> me, WatchRequestPreparer preparer, PlaybackRequest req,
                  bool remember) -> QCoro::Task<PlaybackRequest> {
            auto preparing = preparer(std::move(req));
            PlaybackRequest prepared = co_await std::move(preparing);
            // The style the subtitles were prepared in: a later change compares with it.
            if (remember && me && prepared.subtitleUrl) {
                auto loading = loadedSubtitleStyle(*me->container());
                const SubtitleStyle style = co_await std::move(loading);
                if (me)
                    me->m_subtitles.notePrepared(style);
            }
            co_return prepared;
        }(guard, prepare, std::move(request), desktop);
    };
    options.reopenOnSourceSwitch = !desktop;
    options.target = m_episodes.target(m_settings);
    options.variantMenu = [guard](const PlayGrant& grant) {
        PlaybackVariantMenu menu;
        if (!guard)
            return menu;
        menu.options = guard->m_variants.menuOptions();
        menu.selectedId = guard->m_variants.selectedIdFor(grant.source.id);
        return menu;
    };
    std::shared_ptr<PlaybackSession> session = PlaybackSession::create(std::move(options));
    m_session = session;
    watchRunDetached(onEnded(session), "session end");

    std::optional<QString> forced = forcedSourceId;
    if (!forced)
        forced = m_variants.ownPick();
    const std::optional<SourceKind> preferKind = m_variants.choice().kind;
    PlaybackSession::Vetting vetting;
    if (!skipMetered) {
        vetting = [guard](PlayGrant grant) -> QCoro::Task<std::optional<PlayGrant>> {
            if (!guard)
                return []() -> QCoro::Task<std::optional<PlayGrant>> { co_return std::nullopt; }();
            return guard->askMeteredBeforeOpen(std::move(grant));
        };
    } else if (resumeAt) {
        const double at = *resumeAt;
        vetting = [at](PlayGrant grant) -> QCoro::Task<std::optional<PlayGrant>> {
            return [](PlayGrant g, double resume) -> QCoro::Task<std::optional<PlayGrant>> {
                co_return g.copyWith(resume);
            }(std::move(grant), at);
        };
    }
    auto starting = session->start(std::move(vetting), preferKind, forced);
    const PlayStartResult result = co_await std::move(starting);
    if (!self || !checkpoint(g))
        co_return;
    auto handling = handle(session, result);
    co_await std::move(handling);
}

VariantSelection WatchScreenState::select(const VariantChoice& choice) const {
    return m_variants.selectWith(choice, m_settings, container()->read(deviceKindProvider));
}

QCoro::Task<double> WatchScreenState::recentBandwidthMbps() {
    try {
        auto store = container()->read(speedHistoryStoreProvider);
        if (!store)
            co_return 0.0;
        const QString key = m_networkKey;
        auto reading = store->read();
        const QList<SpeedHistoryEntry> entries = co_await std::move(reading);
        co_return watchRecentBandwidthMbps(entries, key, QDateTime::currentDateTime());
    } catch (...) {
        co_return 0.0;
    }
}

QCoro::Task<std::optional<PlayGrant>> WatchScreenState::askMeteredBeforeOpen(PlayGrant grant) {
    QPointer<WatchScreenState> self(this);
    if (!mounted())
        co_return std::nullopt;
    const std::optional<PlaySource> lighter = m_variants.lighterThan(grant.source);
    MeteredPromptInput input = watchMeteredPromptInput(grant, grant.resumeSec, lighter, m_episodes.openedTitle());
    ProviderContainer* c = container();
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
        m_afterCancel = [this] { exitScreen(); };
        co_return std::nullopt;
    case WatchMeteredAnswer::Step::offerDownload:
        m_afterCancel = [this] { watchRunDetached(downloadThenExit(), "download"); };
        co_return std::nullopt;
    case WatchMeteredAnswer::Step::play:
        break;
    }
    if (answer.sourceId) {
        m_afterCancel = [this, lighterId = *answer.sourceId] {
            watchRunDetached(start(lighterId, std::nullopt, true), "lighter start");
        };
        co_return std::nullopt;
    }
    co_return answer.fromStart ? grant.copyWith(0) : grant;
}

QCoro::Task<> WatchScreenState::downloadThenExit() {
    QPointer<WatchScreenState> self(this);
    if (mounted() && m_episodes.opened()) {
        try {
            auto prompt = container()->read(watchDownloadPromptProvider);
            auto asking = prompt(screen().view(), *m_episodes.detail(), *m_episodes.opened());
            co_await std::move(asking);
        } catch (...) {
            // The screen leaves even when the download could not be offered.
        }
    }
    if (self)
        exitScreen();
}

QCoro::Task<> WatchScreenState::handle(std::shared_ptr<PlaybackSession> session,
                                       std::optional<PlayStartResult> result) {
    if (!mounted() || session != m_session)
        co_return;
    ++m_handled;
    if (!result) {
        exitScreen();
        co_return;
    }
    if (std::holds_alternative<PlayStartCancelled>(*result)) {
        std::function<void()> next = std::exchange(m_afterCancel, {});
        if (next)
            next();
        else
            exitScreen();
    } else if (std::holds_alternative<PlayStartOk>(*result)) {
        m_desktopStatus.rearmEnd();
        setPhase(Phase::playing);
        if (DesktopPlayerEngine* desktop = desktopEngine()) {
            const AsyncValue<SubtitleStyle> style = container()->read(subtitleStyleProvider);
            if (style.hasValue())
                watchRunDetached(desktop->setSubtitlesEnabled(style.value().show), "subtitles");
        }
    } else if (const auto* vip = std::get_if<PlayStartVipRequired>(&*result)) {
        m_vip = *vip;
        setPhase(Phase::vip);
    } else if (const auto* failed = std::get_if<PlayStartFailed>(&*result)) {
        fail(failed->code, failed->message, true);
    } else if (const auto* tooMany = std::get_if<PlayStartTooManyStreams>(&*result)) {
        auto asking = askOtherDevice(session, *tooMany);
        co_await std::move(asking);
    }
}

QCoro::Task<> WatchScreenState::askOtherDevice(std::shared_ptr<PlaybackSession> session,
                                               PlayStartTooManyStreams result) {
    QPointer<WatchScreenState> self(this);
    ProviderContainer* c = container();
    Router* router = screen().router();
    std::weak_ptr<PlaybackSession> weak = session;
    OtherDeviceRequest request;
    request.device = result.otherDevice;
    request.message = result.message;
    request.takeOver = [weak](OtherDevice device) -> QCoro::Task<PlayStartResult> {
        return [](std::weak_ptr<PlaybackSession> w, OtherDevice d) -> QCoro::Task<PlayStartResult> {
            std::shared_ptr<PlaybackSession> s = w.lock();
            if (!s)
                co_return PlayStartCancelled{};
            auto taking = s->takeOverAndPlay(std::move(d));
            co_return co_await std::move(taking);
        }(weak, std::move(device));
    };
    c->notifier(pendingOtherDeviceProvider).set(std::move(request));
    std::optional<QVariant> closedWith;
    if (router) {
        auto pushing = router->pushForResult(QStringLiteral("/dang-xem-may-khac"));
        closedWith = co_await std::move(pushing);
    }
    if (!self || !mounted())
        co_return;
    c->notifier(pendingOtherDeviceProvider).set(std::nullopt);
    std::optional<PlayStartResult> answer;
    if (closedWith && closedWith->canConvert<PlayStartResult>())
        answer = closedWith->value<PlayStartResult>();
    auto handling = handle(session, answer);
    co_await std::move(handling);
}

QCoro::Task<> WatchScreenState::onEnded(std::shared_ptr<PlaybackSession> session) {
    QPointer<WatchScreenState> self(this);
    std::weak_ptr<PlaybackSession> weak = session;
    auto ending = session->ended();
    session.reset();  // the screen, not this wait, keeps the session
    const SessionEndReason reason = co_await std::move(ending);
    std::shared_ptr<PlaybackSession> ended = weak.lock();
    if (!self || !mounted() || !ended || ended != m_session || !ended->grant())
        co_return;
    // Where the desktop player screen is shown it keeps the stop message until the viewer
    // leaves it; only the shared copy's inline frame shows the end here.
    if (desktopEngine() && !(m_inSharedHost && !m_fullscreen))
        co_return;
    showEnd(reason);
}

QCoro::Task<> WatchScreenState::afterDesktopPlayer() {
    QPointer<WatchScreenState> self(this);
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!session) {
        exitScreen();
        co_return;
    }
    if (session->isActive()) {
        auto closing = session->close();
        co_await std::move(closing);
    }
    auto ending = session->ended();
    const SessionEndReason reason = co_await std::move(ending);
    if (self && mounted())
        showEnd(reason);
}

void WatchScreenState::showEnd(SessionEndReason reason) {
    switch (reason) {
    case SessionEndReason::closed:
        exitScreen();
        break;
    case SessionEndReason::takenOver:
        setPhase(Phase::stopped);
        break;
    case SessionEndReason::vipRequired:
        m_vip = PlayStartVipRequired{watchVipStoppedMessage, std::nullopt};
        setPhase(Phase::vip);
        break;
    case SessionEndReason::failed:
        fail(QStringLiteral("PLAYBACK"), playbackLinksFailedMessage, true);
        break;
    }
}

void WatchScreenState::exitScreen() {
    if (m_exiting || !mounted())
        return;
    m_exiting = true;
    if (m_inSharedHost) {
        container()->notifier(sharedPlayerControllerProvider).clear();
        return;
    }
    Router* router = screen().router();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(Routes::movie(m_alias));
}

QCoro::Task<> WatchScreenState::leave() {
    QPointer<WatchScreenState> self(this);
    std::shared_ptr<PlaybackSession> session = m_session;
    if (session && session->isActive()) {
        if (PlayerEngine* e = engine()) {
            try {
                auto stopping = e->stop();
                co_await std::move(stopping);
            } catch (...) {
                // The session still closes when the engine would not stop.
            }
        }
        auto closing = session->close();
        co_await std::move(closing);
    }
    if (self)
        exitScreen();
}

void WatchScreenState::onBack() {
    if (m_inSharedHost && m_fullscreen) {
        container()->notifier(sharedPlayerControllerProvider).exitFullscreen();
        return;
    }
    watchRunDetached(leave(), "leave");
}

void WatchScreenState::retry() {
    if (!mounted())
        return;
    startDetached();
}

void WatchScreenState::buyVip() {
    Router* router = screen().router();
    if (!router || !paymentsEnabled())
        return;
    QPointer<WatchScreenState> self(this);
    auto buying = [](QPointer<WatchScreenState> me, Router* r) -> QCoro::Task<> {
        auto pushing = r->pushForResult(QStringLiteral("/mua-vip?from=movie"));
        co_await std::move(pushing);
        if (me && me->mounted())
            me->startDetached();
    };
    watchRunDetached(buying(self, router), "VIP purchase");
}

void WatchScreenState::update(const QString& alias, const QString& episodeId, bool fullscreen, int generation) {
    const QString oldAlias = m_alias;
    const int oldGeneration = m_generationField;
    m_alias = alias;
    m_episodeIdField = episodeId;
    m_fullscreen = fullscreen;
    m_generationField = generation;
    m_desktopStatus.forgetAudioPick();
    emit fieldsChanged();
    rebuild();
    if (!m_inSharedHost)
        return;
    if (alias == oldAlias && generation == oldGeneration)
        return;
    if (alias == oldAlias && m_episodes.isCurrent(episodeId) &&
        (m_phase == Phase::playing || m_phase == Phase::loading))
        return;
    m_episodes.setCurrentId(episodeId);
    m_exiting = false;
    // The frames on the new title's page read the published view at once: the previous
    // play's (its engine still at the old file's place) must not show there, not even
    // for a frame, so it goes now and the loading view follows after the frame.
    withdrawSharedView();
    if (mounted())
        setPhase(Phase::loading);
    QPointer<WatchScreenState> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->mounted())
            self->startDetached();
    });
}

void WatchScreenState::primeVideo(QQuickItem* host) {
    DesktopPlayerEngine* desktop = desktopEngine();
    if (!host || !desktop || m_inSharedHost || m_primerVideo)
        return;
    m_primerHost = host;
    holdVideo(desktop->buildVideo());
}

void WatchScreenState::holdVideo(QQuickItem* video) {
    QQuickItem* host = m_primerHost;
    if (!video || !host || m_primerVideo)
        return;
    m_primerVideo = video;
    fillHostWith(host, video);
}

void WatchScreenState::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_upNext)
        m_upNext->cancel();
    ++m_generation;
    std::shared_ptr<PlaybackSession> session = std::exchange(m_session, nullptr);
    if (m_player) {
        m_player->deleteLater();
        m_player = nullptr;
    }
    ProviderContainer* c = container();
    auto release = [](std::shared_ptr<PlaybackSession> s) -> QCoro::Task<> {
        if (s) {
            auto disposing = s->dispose();
            co_await std::move(disposing);
        }
    }(std::move(session));
    if (m_inSharedHost && c) {
        c->notifier(sharedPlayerControllerProvider).noteReleased(std::move(release));
    } else {
        watchRunDetached(std::move(release), "release");
    }
    if (m_statusConnection)
        disconnect(m_statusConnection);
    m_networkSub.reset();
    m_styleSub.reset();
    m_takeOverSub.reset();
    withdrawSharedView();
    m_meterSub.reset();
    m_engineSub.reset();
    m_engine.reset();
}

// The desktop player screen while a granted session plays on a desktop engine.
void WatchScreenState::rebuildPlayer() {
    DesktopPlayerEngine* desktop = desktopEngine();
    const bool wanted = m_phase == Phase::playing && m_session && m_session->grant() && desktop && !showsNothing();
    if (!wanted) {
        if (m_player) {
            // The picture's view stays in the page while the next episode opens: a view
            // made afresh would come after the file and libmpv would have no renderer.
            if (!m_inSharedHost)
                holdVideo(m_player->releaseVideo());
            m_player->deleteLater();
            m_player = nullptr;
        }
        return;
    }
    if (m_player)
        return;
    m_player = new WinPlayerScreen(playerArgs(), this);
}

WinPlayerScreenArgs WatchScreenState::playerArgs() {
    ProviderContainer* c = container();
    DesktopPlayerEngine* desktop = desktopEngine();
    const PlayGrant& grant = *m_session->grant();
    WinPlayerScreenArgs args;
    args.request = playbackRequestOf(grant, m_session->target(), m_session->headers());
    args.engine = desktop;
    args.autoOpen = false;
    args.bitrateKbps = grant.source.bitrateAvgKbps;
    args.variants = m_variants.menuOptions();
    args.selectedVariantId = m_variants.selectedIdFor(grant.source.id);
    try {
        if (const auto network = c->read(networkInfoProvider); network.hasValue())
            args.netKind = network.value().kind;
    } catch (...) {
        // NetKind::other stands for an unknown network.
    }
    args.sourceLabel = QStringLiteral("NAS (trực tiếp)");
    args.thumbnailLoader = c->read(sharedThumbnailLoaderProvider);
    args.subtitleAdjustable = grant.source.kind == SourceKind::hls || (grant.subtitleUrl && !grant.subtitleUrl->isEmpty());
    QPointer<WatchScreenState> self(this);
    args.onExit = [self] {
        if (self)
            watchRunDetached(self->afterDesktopPlayer(), "player exit");
    };
    if (m_inSharedHost) {
        args.fullscreen = c->read(sharedWindowFullscreenProvider);
        // The shared player's one picture moves here from its frame and back.
        std::shared_ptr<SharedVideoKeeper> keeper = c->read(sharedVideoKeeperProvider);
        args.placeVideo = [keeper, engine = QPointer<DesktopPlayerEngine>(desktop)](QQuickItem* host) {
            if (engine)
                keeper->place(engine, host);
        };
        args.onMinimize = [self] {
            if (self)
                self->container()->notifier(sharedPlayerControllerProvider).exitFullscreen();
        };
    } else {
        args.fullscreen = std::make_shared<NativeWindowFullscreen>();
    }
    args.clock = c->read(watchSessionClockProvider);
    // The player's view is the one that opened the player: freeing its renderer while a
    // file plays would turn the video off.
    if (!m_player)
        args.video = std::exchange(m_primerVideo, nullptr);
    args.startFullscreen = m_inSharedHost;
    args.episodes = m_session->target().episodes;
    args.currentEpisodeId = m_episodes.currentId();
    args.upNext = m_upNext;
    args.mirrorLabel = m_session->activeMirror() ? std::optional<QString>(m_session->activeMirror()->label) : std::nullopt;
    if (const auto target = m_session->manualMirrorTarget())
        args.mirrorTargetLabel = target->label;
    args.container = c;
    args.onVariant = [self](const PlayerVariantOption& option) {
        if (self)
            watchRunDetached(self->selectVariant(option), "quality");
    };
    if (const auto next = m_episodes.next())
        args.nextEpisodeTitle = next->title;
    args.onNext = [self] {
        if (!self)
            return;
        if (auto next = self->m_episodes.next())
            watchRunDetached(self->playEpisode(*next), "next episode");
    };
    args.onSpeedTest = [self] {
        if (!self)
            return;
        if (PlayerEngine* e = self->engine())
            watchRunDetached(e->pause(), "pause");
        if (Router* router = self->screen().router())
            router->push(QStringLiteral("/do-toc-do"));
    };
    if (grant.source.kind == SourceKind::mkv) {
        args.onDownload = [self] {
            if (self)
                watchRunDetached(self->downloadFromPlayer(), "download");
        };
    }
    if (const auto lighter = m_variants.lighterThan(grant.source)) {
        args.onLighter = [self, option = watchVariantOptionFor(*lighter)] {
            if (self)
                watchRunDetached(self->selectVariant(option), "lighter source");
        };
    }
    args.onSubtitlePanelClosed = [self] {
        if (self)
            watchRunDetached(self->onSubtitlePanelClosed(), "subtitle style");
    };
    args.onEpisode = [self](const QString& id) {
        if (self)
            self->onEpisodeRequested(id);
    };
    args.onSwitchAfterError = switchAfterErrorOrNull();
    args.onSwitchMirror = [self] {
        if (self)
            watchRunDetached(self->switchMirrorManually(), "mirror switch");
    };
    return args;
}

// ---- requests from the player while an episode plays ----

void WatchScreenState::listenWhilePlaying(ProviderContainer* c) {
    QPointer<WatchScreenState> self(this);
    try {
        if (const auto network = c->read(networkInfoProvider); network.hasValue())
            m_lastNetwork = network.value();
        m_networkSub = c->listen(networkInfoProvider, [self](const AsyncValue<NetworkInfo>& value) {
            if (!self || !value.hasValue())
                return;
            const std::optional<NetworkInfo> previous = std::exchange(self->m_lastNetwork, value.value());
            self->onNetworkChanged(previous, value.value());
        });
    } catch (...) {
        // Without a network reading nothing follows the network.
    }
    const AsyncValue<SubtitleStyle> style = c->read(subtitleStyleProvider);
    if (style.hasValue())
        m_lastStyle = style.value();
    m_styleSub = c->listen(subtitleStyleProvider, [self](const AsyncValue<SubtitleStyle>& value) {
        if (!self || !value.hasValue())
            return;
        const std::optional<SubtitleStyle> previous = std::exchange(self->m_lastStyle, value.value());
        self->onSubtitleStyleChanged(previous, value.value());
    });
    m_takeOverSub = c->listen(playTakenOverProvider, [self](const AsyncValue<PlayTakenOverEvent>& value) {
        // A rebuilt stream repeats its last event marked loading: that one was handled.
        if (self && value.hasValue() && !value.isLoading())
            self->onTakenOver(value.value());
    });
    if (DesktopPlayerEngine* desktop = desktopEngine())
        m_statusConnection = connect(desktop, &DesktopPlayerEngine::statusChanged, this, [this] { onDesktopStatus(); });
}

void WatchScreenState::storeSetting(const SettingKey<bool>& key, bool value) {
    // Written without waiting: the screen's own copy already changed, a failure is ignored.
    try {
        auto storing = container()->notifier(appSettingsProvider).set(key, value);
        watchRunDetached(std::move(storing), "setting");
    } catch (...) {
        watchLogThrottled(QStringLiteral("settings unavailable"));
    }
}

void WatchScreenState::showSnack(const QString& text, int durationMs) {
    if (SnackBarMessenger* snacks = SnackBarMessenger::of(screen().view())) {
        snacks->hideCurrent();
        snacks->show(text, durationMs);
    }
}

void WatchScreenState::onEpisodeRequested(const QString& episodeId) {
    if (!mounted())
        return;
    if (auto episode = m_episodes.other(episodeId))
        watchRunDetached(playEpisode(*episode), "episode");
}

QCoro::Task<> WatchScreenState::playEpisode(Episode episode) {
    if (m_switchingEpisode || !mounted())
        co_return;
    QPointer<WatchScreenState> self(this);
    m_switchingEpisode = true;
    // Cleared on every way out, also when a step throws.
    auto clear = qScopeGuard([self] {
        if (self) {
            self->m_switchingEpisode = false;
            self->m_stopEngineUnlessPlaying = false;
        }
    });
    const bool native = !desktopEngine();
    ProviderContainer* c = container();
    bool askDue = false;
    if (native) {
        const WatchMeteredAskNeeded askNeeded = c->read(watchMeteredAskNeededProvider);
        auto asking = askNeeded(*c);
        askDue = co_await std::move(asking);
    }
    if (!self || !mounted())
        co_return;
    m_episodes.setCurrentId(episode.id);
    if (m_inSharedHost)
        c->notifier(sharedPlayerControllerProvider).episodeChanged(episode.id);
    m_desktopStatus.forgetAudioPick();
    if (native && askDue) {
        auto closing = closeNativePlayer();
        co_await std::move(closing);
        if (self && mounted()) {
            auto starting = start();
            co_await std::move(starting);
        }
        co_return;
    }
    m_stopEngineUnlessPlaying = native;
    auto starting = start(std::nullopt, std::nullopt, native);
    co_await std::move(starting);
    if (self && self->m_stopEngineUnlessPlaying && mounted() && m_phase != Phase::playing) {
        m_stopEngineUnlessPlaying = false;
        if (PlayerEngine* e = engine())
            watchRunDetached(e->stop(), "stop");
    }
}

QCoro::Task<> WatchScreenState::closeNativePlayer(std::optional<double> positionSec) {
    QPointer<WatchScreenState> self(this);
    std::shared_ptr<PlaybackSession> session = std::exchange(m_session, nullptr);
    const double position = positionSec ? *positionSec : (session ? session->positionSec() : 0);
    if (mounted())
        setPhase(Phase::loading);
    if (PlayerEngine* e = engine()) {
        try {
            auto stopping = e->stop();
            co_await std::move(stopping);
        } catch (...) {
            // The session still closes when the native player would not stop.
        }
    }
    if (session && session->isActive()) {
        auto closing = session->close(position);
        co_await std::move(closing);
    }
}

void WatchScreenState::onVariantRequested(const QString& sourceId) {
    if (!mounted() || !m_variants.hasSelection())
        return;
    for (const PlayerVariantOption& option : m_variants.menuOptions()) {
        if (option.id == sourceId) {
            watchRunDetached(selectVariant(option), "quality");
            return;
        }
    }
}

QCoro::Task<> WatchScreenState::selectVariant(PlayerVariantOption option) {
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!session || !m_episodes.detail() || !session->isActive())
        co_return;
    QPointer<WatchScreenState> self(this);
    ProviderContainer* c = container();
    const VariantChoice choice = choiceForOption(option.id, m_variants.sources());
    auto writing = c->read(variantChoiceStoreProvider)->write(m_episodes.detail()->card.id, choice);
    co_await std::move(writing);
    if (!self)
        co_return;
    if (const auto preferHigh = highFrameRatePreferenceAfter(option.id, m_variants.sources());
        preferHigh && *preferHigh != m_settings.preferHighFrameRate()) {
        m_settings = m_settings.withValue(SettingKeys::preferHighFrameRate, *preferHigh);
        storeSetting(SettingKeys::preferHighFrameRate, *preferHigh);
    }
    VariantSelection selection = select(choice);
    if (!mounted())
        co_return;
    m_variants.adopt(choice, selection);
    rebuild();
    const std::optional<PlayGrant>& grant = session->grant();
    if (selection.picked && (!grant || grant->source.id != selection.picked->id)) {
        auto switching = session->switchSource(selection.picked->id);
        const PlayStartResult answer = co_await std::move(switching);
        if (!self || !mounted())
            co_return;
        if (const auto* failed = std::get_if<PlayStartFailed>(&answer))
            showSnack(QStringLiteral("Không đổi được bản phát: ") + failed->message, watchSnackDefaultMs);
    }
    rebuild();
}

void WatchScreenState::onNextEpisodeRequested(bool automatic) {
    if (!mounted())
        return;
    if (automatic && !m_settings.autoplayNext())
        return;
    if (auto next = m_episodes.next())
        watchRunDetached(playEpisode(*next), "next episode");
}

QCoro::Task<> WatchScreenState::onDecodeError() {
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!mounted() || !session || !session->grant())
        co_return;
    const PlaySource failing = session->grant()->source;
    const std::optional<PlaySource> fallback = m_variants.takeDecodeFallback(failing);
    if (!fallback)
        co_return;
    if (failing.video && failing.video->height >= 2160 && !m_settings.decode4kFailed()) {
        m_settings = m_settings.withValue(SettingKeys::decodeUhdFailed, true);
        m_variants.limitDecoding();
        storeSetting(SettingKeys::decodeUhdFailed, true);
    }
    auto switching = selectVariant(watchVariantOptionFor(*fallback));
    co_await std::move(switching);
}

void WatchScreenState::onMirrorSwitched(const PlayMirror& mirror) {
    try {
        if (auto memory = container()->read(mirrorMemoryProvider))
            watchRunDetached(memory->remember(mirror.id), "mirror memory");
    } catch (...) {
        watchLogThrottled(QStringLiteral("mirror memory unavailable"));
    }
    if (mounted())
        showSnack(mirrorSwitchedMessage(mirror), 3000);
    rebuild();
}

QCoro::Task<> WatchScreenState::switchMirrorManually() {
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!session || !session->isActive())
        co_return;
    auto switching = session->switchMirrorManually();
    co_await std::move(switching);
}

std::function<void()> WatchScreenState::switchAfterErrorOrNull() {
    if (!m_session || !m_session->grant() || !m_variants.errorFallbackFor(m_session->grant()->source))
        return {};
    QPointer<WatchScreenState> self(this);
    return [self] {
        if (!self || !self->m_session || !self->m_session->grant())
            return;
        if (const auto fallback = self->m_variants.errorFallbackFor(self->m_session->grant()->source))
            watchRunDetached(self->selectVariant(watchVariantOptionFor(*fallback)), "switch after error");
    };
}

void WatchScreenState::onNetworkChanged(const std::optional<NetworkInfo>& previous,
                                        const std::optional<NetworkInfo>& next) {
    if (!next)
        return;
    m_networkKey = netKindKey(next->kind);
    if (m_phase != Phase::playing)
        return;
    if (shouldPauseForMetered(previous, *next))
        watchRunDetached(onMeteredSwitch(), "metered switch");
}

QCoro::Task<> WatchScreenState::onMeteredSwitch() {
    std::shared_ptr<PlaybackSession> session = m_session;
    PlayerEngine* e = engine();
    if (!session || !session->grant() || !session->isActive() || m_meteredBusy || !e)
        co_return;
    QPointer<WatchScreenState> self(this);
    m_meteredBusy = true;
    auto clear = qScopeGuard([self] {
        if (self)
            self->m_meteredBusy = false;
    });
    const bool desktop = desktopEngine() != nullptr;
    auto pausing = e->pause();
    co_await std::move(pausing);
    if (!self || !mounted())
        co_return;
    const double position = session->positionSec();
    const PlayGrant grant = *session->grant();
    if (!desktop) {
        m_session = nullptr;
        setPhase(Phase::loading);
        try {
            auto stopping = e->stop();
            co_await std::move(stopping);
        } catch (...) {
            // The session still closes when the native player would not stop.
        }
        auto closing = session->close(position);
        co_await std::move(closing);
        if (!self || !mounted())
            co_return;
    }
    const std::optional<PlaySource> lighter = m_variants.lighterThan(grant.source);
    MeteredPromptInput input = watchMeteredPromptInput(grant, position, lighter, m_episodes.openedTitle());
    ProviderContainer* c = container();
    // The prompt is kept while it runs: its captures live in it.
    const WatchMeteredPrompt prompt = c->read(watchMeteredPromptProvider);
    auto asking = prompt(screen().view(), *c, std::move(input));
    const std::optional<MeteredDecision> decision = co_await std::move(asking);
    if (!self || !mounted())
        co_return;
    auto carrying = carryOutMetered(watchMeteredAnswer(decision, lighter), position, desktop, session);
    co_await std::move(carrying);
}

QCoro::Task<> WatchScreenState::carryOutMetered(WatchMeteredAnswer answer, double position, bool desktop,
                                                std::shared_ptr<PlaybackSession> session) {
    QPointer<WatchScreenState> self(this);
    if (!desktop) {
        // The native player closed before the question: playing on starts afresh.
        switch (answer.step) {
        case WatchMeteredAnswer::Step::exit:
            exitScreen();
            break;
        case WatchMeteredAnswer::Step::offerDownload: {
            auto offering = downloadThenExit();
            co_await std::move(offering);
            break;
        }
        case WatchMeteredAnswer::Step::play: {
            auto starting = start(answer.sourceId, answer.fromStart ? 0 : position, true);
            co_await std::move(starting);
            break;
        }
        }
        co_return;
    }
    // The desktop engine stayed open and paused with its session; it may have ended meanwhile.
    DesktopPlayerEngine* player = desktopEngine();
    if (!session->isActive() || !player)
        co_return;
    switch (answer.step) {
    case WatchMeteredAnswer::Step::exit: {
        auto leaving = leave();
        co_await std::move(leaving);
        co_return;
    }
    case WatchMeteredAnswer::Step::offerDownload: {
        auto stopping = player->stop();
        co_await std::move(stopping);
        auto closing = session->close();
        co_await std::move(closing);
        if (!self)
            co_return;
        auto offering = downloadThenExit();
        co_await std::move(offering);
        co_return;
    }
    case WatchMeteredAnswer::Step::play:
        break;
    }
    if (answer.fromStart) {
        auto seeking = player->seekTo(0);
        co_await std::move(seeking);
        if (!self)
            co_return;
    }
    if (answer.sourceId) {
        auto switching = session->switchSource(*answer.sourceId);
        co_await std::move(switching);
        if (!self)
            co_return;
    }
    if (DesktopPlayerEngine* again = self ? self->desktopEngine() : nullptr) {
        auto resuming = again->resume();
        co_await std::move(resuming);
    }
}

void WatchScreenState::onDesktopStatus() {
    DesktopPlayerEngine* desktop = desktopEngine();
    if (!mounted() || !desktop)
        return;
    const DesktopPlayerStatus& status = desktop->status();
    const AudioPreference preference =
        m_settings.preferredAudio() == PreferredAudio::dub ? AudioPreference::dub : AudioPreference::original;
    if (const auto track = m_desktopStatus.audioTrackToPick(status, preference))
        watchRunDetached(desktop->selectAudioTrack(*track), "audio track");
    if (status.state != PlayerState::ended) {
        if (m_upNext && m_upNext->isPending())
            m_upNext->cancel();
    }
    if (!m_desktopStatus.takeEnd(status.state, m_phase == Phase::playing))
        return;
    const auto next = m_episodes.next();
    if (m_settings.autoplayNext() && next && m_upNext) {
        QPointer<WatchScreenState> self(this);
        m_upNext->start(
            [self] {
                if (!self || !self->mounted())
                    return;
                if (auto again = self->m_episodes.next())
                    watchRunDetached(self->playEpisode(*again), "next episode");
            },
            next->title);
    }
}

QCoro::Task<> WatchScreenState::onSuggestion(PlayerSuggestionEvent event) {
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!mounted() || !session || !session->isActive() || m_meteredBusy || m_switchingEpisode)
        co_return;
    QPointer<WatchScreenState> self(this);
    const double position = event.positionSec > 0 ? event.positionSec : session->positionSec();
    auto closing = closeNativePlayer(position);
    co_await std::move(closing);
    if (!self || !mounted())
        co_return;
    if (event.suggestion == PlayerSuggestion::speedTest) {
        if (Router* router = screen().router()) {
            auto pushing = router->pushForResult(QStringLiteral("/do-toc-do"));
            co_await std::move(pushing);
        }
        if (self && self->mounted()) {
            auto starting = self->start(std::nullopt, position, true);
            co_await std::move(starting);
        }
    } else {
        auto offering = downloadThenExit();
        co_await std::move(offering);
    }
}

void WatchScreenState::onTakenOver(const PlayTakenOverEvent& event) {
    std::optional<QString> own;
    try {
        if (const std::optional<SignedIn> signedIn = container()->read(signedInProvider))
            own = signedIn->deviceRowId;
    } catch (...) {
        // Signed out: no id of our own, so nothing stops.
    }
    if (!event.shouldStop(own) || !m_session)
        return;
    m_session->onPlayTakenOver(event.stoppedDeviceRowId, event.byDeviceRowId, own);
}

void WatchScreenState::onSubtitleStyleChanged(const std::optional<SubtitleStyle>& previous,
                                              const std::optional<SubtitleStyle>& next) {
    if (!next || (previous && previous->show == next->show))
        return;
    if (DesktopPlayerEngine* desktop = desktopEngine(); desktop && m_phase == Phase::playing)
        watchRunDetached(desktop->setSubtitlesEnabled(next->show), "subtitles");
}

QCoro::Task<> WatchScreenState::onSubtitlePanelClosed() {
    std::shared_ptr<PlaybackSession> session = m_session;
    if (!session || !session->isActive() || !session->grant())
        co_return;
    QPointer<WatchScreenState> self(this);
    ProviderContainer* c = container();
    SubtitleStyle style;
    try {
        auto reading = watchLoaded<SubtitleStyle>(c, subtitleStyleProvider);
        style = co_await std::move(reading);
    } catch (...) {
        co_return;  // the subtitles stay as they are
    }
    if (!self)
        co_return;
    const SourceKind kind = session->grant()->source.kind;
    const QString url = session->grant()->subtitleUrl.value_or(QString());
    const SubtitleChangeAction action = m_subtitles.takeChange(style, !url.isEmpty(), kind);
    if (action == SubtitleChangeAction::none)
        co_return;
    if (DesktopPlayerEngine* desktop = desktopEngine(); desktop && !url.isEmpty()) {
        try {
            QString path = url;
            auto styler = c->read(hlsSubtitleStylerProvider);
            if (action == SubtitleChangeAction::reloadInfoOnly) {
                auto preparing = styler->infoOnlyPath(url, session->headers(), style.timeOffsetSec);
                path = co_await std::move(preparing);
            } else if (action == SubtitleChangeAction::reloadStyled) {
                auto preparing = styler->styledPath(url, style, session->headers());
                path = co_await std::move(preparing);
            }
            if (!self || !mounted() || !session->isActive())
                co_return;
            if (path != url || action == SubtitleChangeAction::reloadExternal) {
                auto reloading = desktop->reloadSubtitle(path, action != SubtitleChangeAction::reloadExternal,
                                                         action == SubtitleChangeAction::reloadInfoOnly);
                co_await std::move(reloading);
                co_return;
            }
        } catch (...) {
            // A subtitle that could not be prepared is shown by reopening the stream.
        }
        if (!self || !mounted() || !session->isActive())
            co_return;
    }
    auto reopening = session->reopen();
    co_await std::move(reopening);
}

QCoro::Task<> WatchScreenState::downloadFromPlayer() {
    if (!mounted() || !m_episodes.opened())
        co_return;
    QPointer<WatchScreenState> self(this);
    if (PlayerEngine* e = engine()) {
        auto pausing = e->pause();
        co_await std::move(pausing);
    }
    if (!self || !mounted())
        co_return;
    try {
        auto prompt = container()->read(watchDownloadPromptProvider);
        auto asking = prompt(screen().view(), *m_episodes.detail(), *m_episodes.opened());
        co_await std::move(asking);
    } catch (...) {
        // Playback stays paused; the screen stays open.
    }
}

std::optional<SharedPlaybackView> WatchScreenState::sharedViewNow() {
    QPointer<WatchScreenState> self(this);
    SharedPlaybackView view;
    view.title = sharedTitleLine();
    view.onRetry = [self] {
        if (self)
            self->retry();
    };
    view.onClose = [self] {
        if (self)
            watchRunDetached(self->leave(), "leave");
    };
    view.canRetry = true;
    switch (m_phase) {
    case Phase::playing:
        if (m_session && m_session->grant() && desktopEngine()) {
            view.phase = SharedPhase::playing;
            view.engine = desktopEngine();
            view.variants = m_variants.menuOptions();
            view.selectedVariantId = m_variants.selectedIdFor(m_session->grant()->source.id);
            view.onSelectVariant = [self](const PlayerVariantOption& option) {
                if (self)
                    watchRunDetached(self->selectVariant(option), "quality");
            };
            view.onSwitchSource = switchAfterErrorOrNull();
            view.upNext = m_upNext;
        }
        break;
    case Phase::stopped:
        view.phase = SharedPhase::stopped;
        view.message = QStringLiteral("Tài khoản đang xem phim trên thiết bị khác nên phim đã dừng.");
        break;
    case Phase::failed:
        view.phase = SharedPhase::failed;
        view.message = m_failedMessage.isEmpty() ? playFailedTitle(m_failedCode) : m_failedMessage;
        view.canRetry = m_retryable;
        break;
    case Phase::vip:
        view.phase = SharedPhase::vip;
        view.message = (m_vip && !m_vip->message.isEmpty()) ? m_vip->message : vipTitle();
        if (paymentsEnabled()) {
            view.onBuyVip = [self] {
                if (self)
                    self->buyVip();
            };
        }
        break;
    case Phase::loading:
        break;
    }
    // The engine opens a file only once its picture was drawn: the frames show the picture
    // from the start, under their loading message.
    if (view.phase == SharedPhase::loading)
        view.engine = desktopEngine();
    return view;
}

void WatchScreenState::withdrawSharedView() {
    m_sharedView.withdraw(m_inSharedHost ? container() : nullptr);
}

void WatchScreenState::publishShared() {
    if (m_disposed)
        return;
    if (std::optional<SharedPlaybackView> now = sharedViewNow())
        m_sharedView.publish(container(), std::move(*now));
}

}  // namespace kx
