/*
 * Runs one playback from the request for a grant to the last report. start() asks the service for
 * a grant, picks a mirror and opens the stream in the engine; from then on engine events update
 * position, play time and stall counts, while timers send heartbeats and progress. Link renewal,
 * mirror switches and source switches all work on the current grant and active mirror and resume
 * at the last known position. Each way of ending a started session leads to endWith(), which runs
 * the closing reports once and then completes ended(). Coroutines recheck isRunning() after waits,
 * because the session may have been closed meanwhile.
 */
#include "core/player/playback_session.h"

#include "core/layout/form_factor.h"
#include "core/network/api_client.h"
#include "core/player/mirror_address_rules.h"
#include "core/player/playback_statistics.h"
#include "core/player/player_engine.h"
#include "core/player/session_clock.h"
#include "core/player/variant_labels.h"
#include "platform/async/completion.h"
#include "platform/async/shared_task.h"
#include "platform/async/spawn.h"
#include "platform/log/throttled_log.h"

#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace kx {

namespace {

// The most play time one heartbeat reports; anything above it waits in m_unreportedMs for the next
// one.
constexpr qint64 sessionMaxHeartbeatSec = 45;
// A signed link with this much time left, or less, is renewed at the next heartbeat.
constexpr qint64 sessionLinkRenewAheadSec = 120;
constexpr qint64 sessionLinkErrorWindowMs = 120000;
// This many link errors within the window are answered with a new link; one more ends the session.
constexpr int sessionMaxLinkErrors = 3;
constexpr auto sessionProgressInterval = std::chrono::seconds(15);
constexpr auto sessionProbeLimit = std::chrono::seconds(5);
// One day. Position and duration are both capped to it before they are sent.
constexpr double sessionMaxReportedSec = 86400;

QString sessionDeviceTypeName(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::phone: return QStringLiteral("phone");
    case DeviceKind::tv: return QStringLiteral("tv");
    case DeviceKind::desktop: return QStringLiteral("desktop");
    }
    return QStringLiteral("desktop");
}

ApiPostOptions sessionPostBody(QJsonObject body) {
    ApiPostOptions options;
    options.body = std::move(body);
    return options;
}

std::optional<PlayMirror> sessionMirrorById(const QList<PlayMirror>& mirrors, const QString& id) {
    for (const PlayMirror& mirror : mirrors) {
        if (mirror.id == id)
            return mirror;
    }
    return std::nullopt;
}

// A post whose service errors do not matter to the session.
QCoro::Task<> sessionPostIgnoringServiceErrors(std::shared_ptr<ApiClient> api, QString path, QJsonObject body) {
    // Only ApiException is swallowed; any other failure reaches whoever awaits the task.
    try {
        auto call = api->post(path, sessionPostBody(std::move(body)));
        co_await std::move(call);
    } catch (const ApiException&) {
    }
}

// Stands in as the finishing task of a session closed before it started, so that a later endWith()
// finds one and sends no closing reports.
QCoro::Task<bool> sessionAlreadyDone() {
    co_return true;
}

// The start probe against its time limit: whichever comes first decides.
struct SessionProbeRace {
    Completion done;
    std::optional<PlayMirror> pick;
    std::unique_ptr<SessionTimer> limit;

    // The first call decides and later ones are ignored, so a probe answering after the time limit
    // cannot change the pick. The pick is stored before completion because the waiter reads it as
    // soon as it resumes.
    void finish(std::optional<PlayMirror> mirror) {
        if (done.isCompleted())
            return;
        pick = std::move(mirror);
        done.complete();
    }
};

}  // namespace

// Held apart from the session so that a caller waiting in ended() needs only this state, not the
// session. The reason is set before `done` completes.
struct PlaybackSessionEndState {
    Completion done;
    std::optional<SessionEndReason> reason;
};

// The base class is built first, so the message is read for what() before it is moved into
// m_message.
PlaybackSessionStateError::PlaybackSessionStateError(QString message)
    : std::logic_error(message.toStdString()), m_message(std::move(message)) {}

QString toString(SessionEndReason reason) {
    switch (reason) {
    case SessionEndReason::closed: return QStringLiteral("SessionEndReason.closed");
    case SessionEndReason::takenOver: return QStringLiteral("SessionEndReason.takenOver");
    case SessionEndReason::vipRequired: return QStringLiteral("SessionEndReason.vipRequired");
    case SessionEndReason::failed: return QStringLiteral("SessionEndReason.failed");
    }
    return {};
}

// The methods rely on shared_from_this(), which needs a session owned by a shared_ptr from the
// start.
std::shared_ptr<PlaybackSession> PlaybackSession::create(PlaybackSessionOptions options) {
    return std::shared_ptr<PlaybackSession>(new PlaybackSession(std::move(options)));
}

// m_engine is read from m_options because `options` has been moved from; m_options therefore has
// to be declared before m_engine in the class.
PlaybackSession::PlaybackSession(PlaybackSessionOptions options)
    : m_options(std::move(options)), m_engine(m_options.engine), m_end(std::make_shared<PlaybackSessionEndState>()) {}

PlaybackSession::~PlaybackSession() {
    cancelTimers();
    dropSubscription();
}

// False before a grant is opened, and false again once m_finishing is set, even while the closing
// reports are still on their way.
bool PlaybackSession::isRunning() const {
    return m_started && !m_finishing;
}

// Copies the state pointer before it waits and uses nothing of the session afterwards. Reading the
// reason is valid because completeEnded() sets it first.
QCoro::Task<SessionEndReason> PlaybackSession::ended() const {
    std::shared_ptr<PlaybackSessionEndState> end = m_end;
    co_await end->done;
    co_return *end->reason;
}

std::optional<SessionEndReason> PlaybackSession::endReason() const {
    return m_end->reason;
}

// Starts a task nobody awaits. Both callbacks hold the session, which keeps it alive until the
// task is done; a failure ends up in the log, throttled by `what`, and does not end the session.
void PlaybackSession::runDetached(QCoro::Task<> task, const QString& what) {
    std::shared_ptr<PlaybackSession> keep = shared_from_this();
    spawn(
        std::move(task), [keep] {},
        [keep, what](std::exception_ptr failure) {
            QString detail = QStringLiteral("unknown failure");
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                detail = QString::fromUtf8(error.what());
            } catch (...) {
            }
            logThrottled(QStringLiteral("playback-session-") + what,
                         QStringLiteral("playback session: %1 failed: %2").arg(what, detail));
        });
}

// ---- requests and start ----

QCoro::Task<PlayStartResult> PlaybackSession::requestGrant(std::optional<QString> sourceId,
                                                           std::optional<SourceKind> kind) {
    // The mirror playing now wins over the one remembered for this network.
    std::optional<QString> prefer;
    if (m_activeMirror) {
        prefer = m_activeMirror->id;
    } else if (m_options.preferMirror) {
        // A failing lookup of the remembered mirror only loses the preference; the grant is still
        // requested.
        try {
            auto remembered = m_options.preferMirror();
            std::optional<QString> id = co_await std::move(remembered);
            if (id && !id->isEmpty())
                prefer = id;
        } catch (...) {
        }
    }
    // Kept for switchOnFullServer(), which leaves the first mirror only when it was the one asked
    // for.
    m_preferredMirrorId = prefer;

    // The source, the kind and the preferred mirror are sent only when there is one; the episode
    // and the capabilities go with each request.
    QJsonObject body{{QStringLiteral("episodeId"), m_options.target.episodeId}};
    if (sourceId)
        body.insert(QStringLiteral("sourceId"), *sourceId);
    if (kind)
        body.insert(QStringLiteral("preferKind"), sourceKindName(*kind));
    body.insert(QStringLiteral("caps"), m_options.caps.toApiJson());
    if (prefer)
        body.insert(QStringLiteral("prefer"), *prefer);
    auto call = m_options.api->post(QStringLiteral("/play"), sessionPostBody(std::move(body)));
    auto result = playStartResultOf(std::move(call));
    co_return co_await std::move(result);
}

// Order matters here: request the grant, probe mirrors while the viewer is asked, then open. A
// refusal is returned as it is and leaves m_started false, so the session can still be started
// through takeOverAndPlay(). Throws when the session has started or is finishing.
QCoro::Task<PlayStartResult> PlaybackSession::start(Vetting vetting, std::optional<SourceKind> preferKind,
                                                    std::optional<QString> forcedSourceId) {
    if (m_started || m_finishing)
        throw PlaybackSessionStateError(playbackAlreadyStartedMessage);
    std::shared_ptr<PlaybackSession> keep = shared_from_this();
    // Remembered so that takeOverAndPlay() can repeat this start with the same arguments.
    m_forcedSourceId = forcedSourceId;
    m_preferKind = preferKind;
    m_vetting = vetting;

    auto request = requestGrant(forcedSourceId, preferKind);
    PlayStartResult result = co_await std::move(request);
    if (!std::holds_alternative<PlayStartOk>(result))
        co_return result;
    PlayGrant grant = std::get<PlayStartOk>(result).grant;

    // The probe runs while the viewer is asked.
    auto probe = probeStartMirror(grant);
    if (vetting) {
        auto asked = vetting(grant);
        // No grant back means the viewer said no; otherwise the returned grant, which may differ
        // from the one passed in, is the one played.
        std::optional<PlayGrant> vetted = co_await std::move(asked);
        if (!vetted) {
            auto decline = declineAtStart();
            co_await std::move(decline);
            co_return PlayStartCancelled{};
        }
        grant = std::move(*vetted);
    }
    std::optional<PlayMirror> probed = co_await std::move(probe);
    // The probe worked on the grant before vetting, so its pick is looked up again by id: a mirror
    // the vetted grant does not list is dropped.
    m_probedStartMirror = probed ? sessionMirrorById(grant.mirrors, probed->id) : std::nullopt;

    auto open = openGrant(grant);
    co_await std::move(open);
    co_return PlayStartOk{std::move(grant)};
}

// Gives the mirror the probe picked, or none when there is no probe, fewer than two mirrors, a
// failure or no answer within the limit. The grant is taken by value since the caller may replace
// its own while this runs.
QCoro::Task<std::optional<PlayMirror>> PlaybackSession::probeStartMirror(PlayGrant grant) {
    if (!m_options.pickStartMirror || grant.mirrors.size() < 2)
        co_return std::nullopt;
    auto race = std::make_shared<SessionProbeRace>();
    // The race owns the timer, so a strong pointer in the timer's callback would form a cycle and
    // neither would be freed.
    std::weak_ptr<SessionProbeRace> weakRace = race;
    race->limit = m_options.clock->periodic(sessionProbeLimit, [weakRace] {
        if (std::shared_ptr<SessionProbeRace> lost = weakRace.lock())
            lost->finish(std::nullopt);
    });
    // These callbacks do hold the race, so a late answer still finds it and is ignored by
    // finish().
    spawn(
        m_options.pickStartMirror(grant),
        [race](std::optional<PlayMirror> mirror) { race->finish(std::move(mirror)); },
        [race](std::exception_ptr) { race->finish(std::nullopt); });
    co_await race->done;
    // The timer is periodic but only its first tick is of use, so it is dropped once the race is
    // decided.
    race->limit.reset();
    co_return race->pick;
}

// Ends a session whose viewer declined the grant: tells the service to stop, then completes
// ended() as closed. No progress or statistics are sent, as nothing was played.
QCoro::Task<> PlaybackSession::declineAtStart() {
    // A session closed meanwhile has ended already and sends nothing more.
    if (m_finishing)
        co_return;
    std::shared_ptr<PlaybackSession> keep = shared_from_this();
    // With m_finishing set, another start() throws and close() leaves the ending to this task. The
    // session is a parameter, not a capture: the lambda object is gone after this statement, while
    // parameters live in the coroutine until it finishes.
    m_finishing = std::make_shared<SharedTask<bool>>([](std::shared_ptr<PlaybackSession> session) -> QCoro::Task<bool> {
        auto stop = sessionPostIgnoringServiceErrors(session->m_options.api, QStringLiteral("/play/heartbeat"),
                                                     {{QStringLiteral("stop"), true}});
        try {
            // Whatever the post does, the session still has to end, so no failure gets past this
            // point.
            co_await std::move(stop);
        } catch (...) {
        }
        session->completeEnded(SessionEndReason::closed);
        co_return true;
    }(keep));
    std::shared_ptr<SharedTask<bool>> finishing = m_finishing;
    co_await finishing->result();
}

// Makes the grant current and plays it. The mirror is chosen before the request is built, because
// buildRequest() moves its addresses to the active mirror.
QCoro::Task<> PlaybackSession::openGrant(PlayGrant grant) {
    m_grant = grant;
    adoptMirrors(grant, false);
    m_started = true;

    double position = grant.resumeSec;
    const PlaybackTarget& target = m_options.target;
    // The intro is skipped only when the start lies before its end: with a mark at 85 s, resuming
    // at 30 s starts at 85, resuming at 400 s stays at 400.
    if (target.skipIntro && target.skipIntroSec > 0 && position < double(target.skipIntroSec))
        position = double(target.skipIntroSec);
    m_position = position;

    // A grant that arrives after the session was closed starts nothing.
    if (!isRunning())
        co_return;
    // Connected before the engine opens anything, so that events sent while opening are not lost.
    subscribe();
    std::weak_ptr<PlaybackSession> weak = weak_from_this();
    // Heartbeats start before the request is prepared and so go on during a slow preparation. The
    // weak pointer keeps the timer, which the session owns, from keeping the session alive.
    m_heartbeatTimer = m_options.clock->periodic(std::chrono::seconds(grant.heartbeatSec), [weak] {
        if (std::shared_ptr<PlaybackSession> session = weak.lock())
            session->runDetached(session->heartbeat(), QStringLiteral("heartbeat"));
    });

    auto request = prepared(buildRequest(grant, position));
    PlaybackRequest ready = co_await std::move(request);
    // The session may have been closed during the preparation; opening now would start a player
    // nobody ends.
    if (!isRunning())
        co_return;
    auto open = openInEngine(std::move(ready));
    co_await std::move(open);
}

// Puts a request together from the target, the grant and the mirror in use. It changes nothing in
// the session, so opening, reopening, mirror switches and source switches can all call it with the
// position they want.
PlaybackRequest PlaybackSession::buildRequest(const PlayGrant& grant, double positionSec) const {
    const PlaybackTarget& target = m_options.target;
    PlaybackRequest request;
    request.movieId = target.movieId;
    request.episodeId = target.episodeId;
    request.title = target.title;
    request.episodeTitle = target.episodeTitle;
    request.skipIntroSec = target.skipIntroSec;
    request.preferredAudio = target.preferredAudio;
    request.nextEpisodeTitle = target.nextEpisodeTitle;
    request.autoplayNext = target.autoplayNext;
    request.episodes = target.episodes;
    request.sourceId = grant.source.id;
    request.kind = grant.source.kind;
    request.url = grant.url;
    request.subtitleUrl = grant.subtitleUrl;
    request.dialogSubtitleUrl = grant.dialogSubtitleUrl;
    request.infoSubtitleUrl = grant.infoSubtitleUrl;
    request.thumbnails = grant.thumbnails;
    request.mirrors = grant.mirrors;
    // Rounded down, so 12.9 s resumes at 12 and no part of the film is skipped.
    request.resumeSec = qint64(std::floor(positionSec));
    request.variant = variantLabelWithFps(grant.source);
    request.headers = m_options.headers;
    request.bitrateKbps = qRound64(grant.source.bitrateAvgKbps);
    if (m_options.variantMenu) {
        PlaybackVariantMenu menu = m_options.variantMenu(grant);
        request.variants = std::move(menu.options);
        request.selectedVariantId = std::move(menu.selectedId);
    }
    if (grant.source.video) {
        request.videoRange = grant.source.video->range;
        request.dvProfile = grant.source.video->dvProfile;
    }

    // The active mirror comes first. Without one the probed mirror is used, provided this grant
    // lists its id; with neither, the addresses stay as the service gave them.
    std::optional<PlayMirror> playFrom = m_activeMirror;
    if (!playFrom && m_probedStartMirror)
        playFrom = sessionMirrorById(grant.mirrors, m_probedStartMirror->id);
    if (playFrom)
        request = retargetPlaybackRequest(request, *playFrom);
    return request;
}

// Lets the optional hook rework the request. Preparation is an extra: if the hook throws, the
// request is played as it was built.
QCoro::Task<PlaybackRequest> PlaybackSession::prepared(PlaybackRequest request) {
    if (!m_options.prepareRequest)
        co_return request;
    try {
        // The hook gets the request without a move, because the original is still needed if it
        // fails.
        auto preparing = m_options.prepareRequest(request);
        PlaybackRequest ready = co_await std::move(preparing);
        co_return ready;
    } catch (...) {
    }
    co_return request;
}

QCoro::Task<> PlaybackSession::openInEngine(PlaybackRequest request) {
    if (!m_engine)
        co_return;
    // runStallCheck() measures from this moment how long the engine has been opening. Each open
    // sets it anew, a mirror switch included.
    m_engineOpenedAt = m_options.clock->now();
    auto open = m_engine->open(std::move(request));
    co_await std::move(open);
}

// ---- mirrors ----

void PlaybackSession::adoptMirrors(const PlayGrant& grant, bool refresh) {
    // Chooses the active mirror for a new grant and tells the switcher about it. `refresh` is
    // false when an episode starts and true when a running one gets a new grant, be it a renewed
    // link or another source.
    SessionMirrorSwitcher* switcher = m_options.mirrorSwitcher.get();
    if (!switcher)
        return;
    const QDateTime now = m_options.clock->now();
    // With fewer than two mirrors there is nothing to switch between: no mirror is active, and the
    // switcher starts with an empty list so that nothing from an earlier grant remains.
    if (grant.mirrors.size() < 2) {
        m_activeMirror.reset();
        switcher->startEpisode({}, std::nullopt, now);
        switcher->resetStalls();
        return;
    }
    std::optional<PlayMirror> candidate;
    // The candidate is, in this order, the probed mirror on a first start, the mirror the grant's
    // own address belongs to, and the first in the list.
    if (!refresh && m_probedStartMirror)
        candidate = sessionMirrorById(grant.mirrors, m_probedStartMirror->id);
    if (!candidate)
        candidate = mirrorOfUrl(grant.url, grant.mirrors);
    if (!candidate)
        candidate = grant.mirrors.first();

    std::optional<PlayMirror> chosen;
    // A running stream stays on its mirror when the new grant still lists it and the switcher does
    // not block it, so renewing a link does not by itself move the viewer.
    if (refresh && m_activeMirror) {
        std::optional<PlayMirror> kept = sessionMirrorById(grant.mirrors, m_activeMirror->id);
        if (kept && !switcher->isBlocked(*kept, now))
            chosen = kept;
    }
    if (!chosen)
        chosen = switcher->pickStart(grant.mirrors, *candidate, now);
    m_activeMirror = chosen;
    // Only the start of an episode resets the stall counting; a refresh in the middle hands over
    // the new list and leaves the counting alone.
    if (refresh) {
        switcher->takeMirrors(grant.mirrors, chosen);
    } else {
        switcher->startEpisode(grant.mirrors, chosen, now);
        switcher->resetStalls();
    }
}

// Moves a service address to the active mirror; without an active mirror it comes back unchanged.
QString PlaybackSession::onActiveMirror(const QString& address, const PlayGrant& grant) const {
    return m_activeMirror ? retargetMirrorUrl(address, grant.mirrors, *m_activeMirror) : address;
}

std::optional<QString> PlaybackSession::onActiveMirror(const std::optional<QString>& address,
                                                       const PlayGrant& grant) const {
    if (!address)
        return std::nullopt;
    return onActiveMirror(*address, grant);
}

// Tries to leave a mirror that answered with HTTP 503. True means a switch has been started and
// the error is dealt with; on false the caller goes on handling the error.
bool PlaybackSession::switchOnFullServer() {
    SessionMirrorSwitcher* switcher = m_options.mirrorSwitcher.get();
    if (!switcher || !m_grant || !m_activeMirror || m_grant->mirrors.size() < 2 || m_switching)
        return false;
    // The mirror with this id is not left on account of a full server.
    if (m_activeMirror->id == QLatin1String("oracle"))
        return false;
    // The first mirror is the service's own choice; leave it only when it was asked for.
    if (m_activeMirror->id == m_grant->mirrors.first().id && m_activeMirror->id != m_preferredMirrorId)
        return false;
    // The switcher has the last word and may offer no target, in which case the session stays
    // where it is.
    std::optional<PlayMirror> target = switcher->onFull(m_options.clock->now(), *m_activeMirror);
    if (!target)
        return false;
    runDetached(switchMirror(*target, MirrorSwitchReason::full), QStringLiteral("mirror switch"));
    return true;
}

// Gives the switcher the latest stall figures after each statistics event and follows its advice.
// Skipped during a switch, since the figures would still describe the mirror being left.
void PlaybackSession::runStallCheck() {
    SessionMirrorSwitcher* switcher = m_options.mirrorSwitcher.get();
    if (!switcher || !m_activeMirror || m_switching)
        return;
    const QDateTime now = m_options.clock->now();
    // Paused, ended and other states do not count: waiting there says nothing about the mirror.
    const bool counts = m_lastState == PlayerState::playing || m_lastState == PlayerState::buffering ||
                        m_lastState == PlayerState::opening;
    // Nonzero only while the engine is still opening: 8 s after the open call it is 8000, and once
    // the state is playing it is 0.
    const qint64 openingWaitMs =
        m_lastState == PlayerState::opening && m_engineOpenedAt ? m_engineOpenedAt->msecsTo(now) : 0;
    std::optional<PlayMirror> target = switcher->onStats(now, m_stallCount, m_waitMs, counts, openingWaitMs);
    if (target)
        runDetached(switchMirror(*target, MirrorSwitchReason::autoSwitch), QStringLiteral("mirror switch"));
}

// Moves playback to another mirror of the same grant and reopens at the current position. The
// conditions are checked again here because the callers choose their target beforehand.
QCoro::Task<> PlaybackSession::switchMirror(PlayMirror target, MirrorSwitchReason reason) {
    SessionMirrorSwitcher* switcher = m_options.mirrorSwitcher.get();
    if (!m_grant || !switcher || !m_activeMirror || !isRunning() || target.id == m_activeMirror->id || m_switching)
        co_return;
    // Set across the waits below, so that a second switch cannot start before this one is through.
    m_switching = true;
    try {
        // Has to come before buildRequest(), which reads the active mirror to decide where the
        // addresses point.
        m_activeMirror = target;
        switcher->switched(target, m_options.clock->now());
        switcher->resetStalls();
        auto request = prepared(buildRequest(*m_grant, m_position));
        PlaybackRequest ready = co_await std::move(request);
        if (isRunning()) {
            auto open = openInEngine(std::move(ready));
            co_await std::move(open);
        }
        if (m_options.onMirrorSwitched)
            m_options.onMirrorSwitched(target, reason);
    } catch (...) {
        // Without this reset a single failed switch would block all later ones. The failure goes
        // on to the caller.
        m_switching = false;
        throw;
    }
    m_switching = false;
}

QCoro::Task<> PlaybackSession::switchMirrorManually() {
    std::optional<PlayMirror> target = manualMirrorTarget();
    if (!target)
        co_return;
    auto switching = switchMirror(*target, MirrorSwitchReason::manual);
    co_await std::move(switching);
}

// The mirror a manual switch would go to now. None when the session is not running, no mirror is
// active or the switcher offers no target.
std::optional<PlayMirror> PlaybackSession::manualMirrorTarget() const {
    if (!m_options.mirrorSwitcher || !m_activeMirror || !isRunning())
        return std::nullopt;
    return m_options.mirrorSwitcher->manualTarget(m_options.clock->now());
}

// ---- engine events ----

void PlaybackSession::subscribe() {
    // Connects once per session. m_subscribed stays set after dropSubscription(), so events are
    // not connected again.
    if (m_subscribed || !m_engine)
        return;
    m_subscribed = true;
    std::weak_ptr<PlaybackSession> weak = weak_from_this();
    // The engine is both sender and context, so Qt drops the connection when the engine is
    // destroyed. The weak pointer keeps the connection from holding the session.
    m_subscription = QObject::connect(m_engine.data(), &PlayerEngine::events, m_engine.data(),
                                      [weak](const PlayerEvent& event) {
                                          if (std::shared_ptr<PlaybackSession> session = weak.lock())
                                              session->onEvent(event);
                                      });
}

// Called at the end, on disposal and from the destructor; clearing the handle makes repeated calls
// harmless.
void PlaybackSession::dropSubscription() {
    if (m_subscription)
        QObject::disconnect(m_subscription);
    m_subscription = {};
}

// Takes each engine event to its place: viewer wishes go to the callbacks in the options, the rest
// updates the session. Events that arrive once the session is finishing are dropped.
void PlaybackSession::onEvent(const PlayerEvent& event) {
    if (!isRunning())
        return;
    if (const auto* variant = std::get_if<PlayerVariantRequested>(&event)) {
        if (m_options.onVariantRequested)
            m_options.onVariantRequested(variant->sourceId);
    } else if (const auto* episode = std::get_if<PlayerEpisodeRequested>(&event)) {
        if (m_options.onEpisodeRequested)
            m_options.onEpisodeRequested(episode->episodeId);
    } else if (const auto* next = std::get_if<PlayerNextEpisodeRequested>(&event)) {
        if (m_options.onNextEpisodeRequested)
            m_options.onNextEpisodeRequested(next->automatic);
    } else if (const auto* closed = std::get_if<PlayerClosed>(&event)) {
        // Taken over before the end begins, because the final progress report sends m_position.
        m_position = closed->positionSec;
        // A duration of 0 is not taken over, so the last known one survives.
        if (closed->durationSec > 0)
            m_duration = closed->durationSec;
        runDetached(endWith(SessionEndReason::closed), QStringLiteral("end"));
    } else if (const auto* error = std::get_if<PlayerError>(&event)) {
        // Tried before the other error handling; if no switch starts, the same error is still
        // checked for an expired link or a decoder failure.
        if (error->code == QLatin1String("HTTP_503") && switchOnFullServer())
            return;
        if (error->linkExpired)
            onLinkError();
        else if (error->decoder && m_options.onDecodeError)
            m_options.onDecodeError();
    } else if (const auto* stats = std::get_if<PlayerStats>(&event)) {
        // Samples of 0 are left out so that they do not enter the bitrate statistics.
        if (stats->bitrateKbps > 0)
            m_bitrateSamples.append(stats->bitrateKbps);
        // Assigned, not added up: the latest event replaces the figures, and the last ones go into
        // the closing statistics.
        m_stallCount = stats->stallCount;
        m_waitMs = stats->waitMs;
        runStallCheck();
    } else if (const auto* state = std::get_if<PlayerStateChanged>(&event)) {
        onStateChanged(state->state);
    } else if (const auto* position = std::get_if<PlayerPosition>(&event)) {
        m_position = position->positionSec;
        if (position->durationSec > 0)
            m_duration = position->durationSec;
    }
}

// Adds the time since the last mark to both totals: m_watchedMs for the closing statistics,
// m_unreportedMs for the heartbeats. The mark then moves to `now`, so no stretch is counted twice.
// If the clock went backwards nothing is added, but the mark still moves.
void PlaybackSession::countPlaying(const QDateTime& now) {
    if (!m_playingSince)
        return;
    const qint64 playedMs = m_playingSince->msecsTo(now);
    if (playedMs > 0) {
        m_watchedMs += playedMs;
        m_unreportedMs += playedMs;
    }
    m_playingSince = now;
}

// Keeps the play time and the progress timer in step with the player. Only time spent in the
// playing state counts, so buffering and pauses are left out.
void PlaybackSession::onStateChanged(PlayerState state) {
    const QDateTime now = m_options.clock->now();
    // A repeated playing event must not move the mark, or the time since the first one would be
    // lost.
    if (state == PlayerState::playing && m_lastState != PlayerState::playing) {
        m_playingSince = now;
    } else if (state != PlayerState::playing && m_lastState == PlayerState::playing) {
        countPlaying(now);
        m_playingSince.reset();
    }
    m_lastState = state;

    // A pause or the end is reported at once, even at an unchanged position, and stops the
    // periodic reports. Buffering leaves the timer running.
    if (state == PlayerState::paused || state == PlayerState::ended) {
        m_progressTimer.reset();
        runDetached(reportProgress(true), QStringLiteral("progress"));
    } else if (state == PlayerState::playing && !m_progressTimer) {
        // Created only when there is none, so short buffering does not restart the interval.
        std::weak_ptr<PlaybackSession> weak = weak_from_this();
        m_progressTimer = m_options.clock->periodic(sessionProgressInterval, [weak] {
            if (std::shared_ptr<PlaybackSession> session = weak.lock())
                session->runDetached(session->reportProgress(false), QStringLiteral("progress"));
        });
    }
}

// ---- heartbeats and progress ----

QCoro::Task<> PlaybackSession::heartbeat() {
    // Renews a link about to expire, reports the play time and learns from the answer whether this
    // device may go on.
    if (!isRunning())
        co_return;
    const QDateTime now = m_options.clock->now();
    // An expiry exactly 120 s away already counts as soon. Grants that are unsigned or have no
    // expiry are not renewed for this reason.
    const bool expiresSoon = m_grant && m_grant->isSigned && m_grant->expiresAt &&
                             !(now.addSecs(sessionLinkRenewAheadSec) < *m_grant->expiresAt);
    // Detached, so a slow renewal does not hold up the heartbeat. The small coroutine only drops
    // the bool, as runDetached() takes a task without a result.
    if (m_refreshPending || expiresSoon)
        runDetached([](QCoro::Task<bool> refresh) -> QCoro::Task<> { co_await std::move(refresh); }(refreshLink()),
                    QStringLiteral("link refresh"));
    // Brings in the stretch still running, which would otherwise be counted only when the state
    // changes.
    if (m_lastState == PlayerState::playing)
        countPlaying(now);

    // With 61500 ms unreported, 61 s is cut to 45 and 16500 ms stays for the next heartbeat;
    // fractions of a second are carried over the same way.
    const qint64 playedSec = std::clamp<qint64>(m_unreportedMs / 1000, 0, sessionMaxHeartbeatSec);
    // Taken off before the post, so that another heartbeat during the wait does not report the
    // same seconds.
    m_unreportedMs -= playedSec * 1000;
    QJsonObject answer;
    try {
        auto call = m_options.api->post(QStringLiteral("/play/heartbeat"),
                                        sessionPostBody({{QStringLiteral("playedSec"), playedSec}}));
        answer = co_await std::move(call);
    } catch (const ApiException&) {
        // Sent again with the next heartbeat.
        m_unreportedMs += playedSec * 1000;
        co_return;
    }
    // Only an explicit false ends the session; an answer without "ok" does not compare equal to
    // it.
    if (answer.value(QStringLiteral("ok")) == QJsonValue(false)) {
        auto kick = kickOut(SessionEndReason::takenOver, playbackTakenOverMessage);
        co_await std::move(kick);
    }
}

// Saves position and duration for the episode. `forced` sends the position even if it is the one
// reported last, as pausing and ending need.
QCoro::Task<> PlaybackSession::reportProgress(bool forced) {
    const double position = std::clamp(m_position, 0.0, sessionMaxReportedSec);
    // The player's own duration is preferred; until it reports one, the duration from the grant's
    // source is used.
    const double knownDuration = m_duration > 0 ? m_duration : (m_grant ? m_grant->source.durationSec : 0.0);
    const double duration = std::clamp(knownDuration, 0.0, sessionMaxReportedSec);
    // With neither known there is nothing worth saving, and an entry of zeros would say nothing.
    if (position == 0 && duration == 0)
        co_return;
    if (!forced && m_lastReportedPosition && *m_lastReportedPosition == position)
        co_return;
    m_lastReportedPosition = position;
    const QJsonObject body{{QStringLiteral("episodeId"), m_options.target.episodeId},
                           {QStringLiteral("positionSec"), qint64(std::floor(position))},
                           {QStringLiteral("durationSec"), qint64(std::floor(duration))}};
    try {
        // After a service error the listener is not told, since nothing was saved; the session
        // itself goes on.
        auto call = m_options.api->put(QStringLiteral("/progress"), body);
        co_await std::move(call);
    } catch (const ApiException&) {
        co_return;
    }
    if (m_options.onProgressSaved) {
        try {
            m_options.onProgressSaved();
        } catch (...) {
            // Whoever listens is told no more; the session goes on.
        }
    }
}

// ---- links ----

QCoro::Task<bool> PlaybackSession::refreshLink() {
    // Callers that come while a renewal is running share it and its result; a new one starts only
    // when the last is done. That way several link errors in a row do not each request a grant.
    if (!m_refresh || m_refresh->isDone())
        m_refresh = std::make_shared<SharedTask<bool>>(runRefresh(shared_from_this()));
    // Holds the task during the wait even if m_refresh is replaced by then.
    std::shared_ptr<SharedTask<bool>> refresh = m_refresh;
    co_return co_await refresh->result();
}

// Requests a new grant for the source now playing and swaps the address in the engine. Gives true
// only when the new grant was taken over. The session comes in as a parameter so that the
// coroutine keeps it alive.
QCoro::Task<bool> PlaybackSession::runRefresh(std::shared_ptr<PlaybackSession> keep) {
    if (!m_grant || !isRunning())
        co_return false;
    auto request = requestGrant(m_grant->source.id, std::nullopt);
    PlayStartResult result = co_await std::move(request);
    if (!isRunning())
        co_return false;
    if (const auto* ok = std::get_if<PlayStartOk>(&result)) {
        // The grant and the mirror have to be current before replaceUrl(), since onActiveMirror()
        // depends on the mirror chosen here.
        m_grant = ok->grant;
        adoptMirrors(ok->grant, true);
        m_refreshPending = false;
        if (m_engine) {
            auto replace = m_engine->replaceUrl(onActiveMirror(ok->grant.url, ok->grant), m_position);
            co_await std::move(replace);
        }
        co_return true;
    }
    std::optional<std::pair<SessionEndReason, QString>> kick;
    if (const auto* failed = std::get_if<PlayStartFailed>(&result)) {
        // These failures may pass, so the stream goes on with its old link. Any other failure code
        // ends the session with the service's message.
        if (failed->code == QLatin1String("NETWORK") || failed->code == QLatin1String("TIMEOUT") ||
            failed->code == QLatin1String("RATE_LIMITED"))
            m_refreshPending = true;  // tried again at the next heartbeat
        else
            kick = std::pair(SessionEndReason::failed, failed->message);
    } else if (std::holds_alternative<PlayStartTooManyStreams>(result)) {
        kick = std::pair(SessionEndReason::takenOver, playbackTakenOverMessage);
    } else if (const auto* vip = std::get_if<PlayStartVipRequired>(&result)) {
        kick = std::pair(SessionEndReason::vipRequired, vip->message);
    }
    if (kick) {
        auto kicking = kickOut(kick->first, kick->second);
        co_await std::move(kicking);
    }
    co_return false;
}

// Limits how often expired links are answered with new ones. Errors at 0, 30, 60 and 90 s end the
// session at the fourth; at 0, 50, 100 and 150 s the first has left the window by then, three
// remain, and the link is renewed once more.
void PlaybackSession::onLinkError() {
    const QDateTime now = m_options.clock->now();
    m_linkErrorTimes.removeIf(
        [&now](const QDateTime& time) { return time.msecsTo(now) > sessionLinkErrorWindowMs; });
    m_linkErrorTimes.append(now);
    if (m_linkErrorTimes.size() <= sessionMaxLinkErrors)
        runDetached([](QCoro::Task<bool> refresh) -> QCoro::Task<> { co_await std::move(refresh); }(refreshLink()),
                    QStringLiteral("link refresh"));
    else
        runDetached(kickOut(SessionEndReason::failed, playbackLinksFailedMessage), QStringLiteral("end"));
}

// ---- sources, reopening, take-over ----

QCoro::Task<PlayStartResult> PlaybackSession::switchSource(QString sourceId) {
    // Moves the running session to another source. The result goes back to the caller in each
    // case; a plain failure leaves the old stream playing, while a take-over or a missing VIP
    // right ends the session.
    if (!m_grant || !isRunning())
        throw PlaybackSessionStateError(playbackNotPlayingMessage);
    std::shared_ptr<PlaybackSession> keep = shared_from_this();
    auto request = requestGrant(sourceId, std::nullopt);
    PlayStartResult result = co_await std::move(request);
    if (!isRunning())
        co_return result;

    if (const auto* ok = std::get_if<PlayStartOk>(&result)) {
        // Copied because m_grant is overwritten below, and the old subtitle address is worked out
        // before adoptMirrors() can change the active mirror.
        const PlayGrant old = *m_grant;
        const std::optional<QString> oldSubtitle = onActiveMirror(old.subtitleUrl, old);
        const PlayGrant& fresh = ok->grant;
        m_grant = fresh;
        adoptMirrors(fresh, true);
        m_forcedSourceId = sourceId;
        m_refreshPending = false;
        const std::optional<QString> newSubtitle = onActiveMirror(fresh.subtitleUrl, fresh);
        // The address alone is swapped only if the kind and the subtitle stay the same, since
        // replaceUrl() carries nothing else. Otherwise the whole request is built anew and opened.
        if (!m_options.reopenOnSourceSwitch && fresh.source.kind == old.source.kind && oldSubtitle == newSubtitle) {
            if (m_engine) {
                auto replace = m_engine->replaceUrl(onActiveMirror(fresh.url, fresh), m_position);
                co_await std::move(replace);
            }
        } else {
            auto preparing = prepared(buildRequest(fresh, m_position));
            PlaybackRequest ready = co_await std::move(preparing);
            auto open = openInEngine(std::move(ready));
            co_await std::move(open);
        }
    } else if (std::holds_alternative<PlayStartTooManyStreams>(result)) {
        auto kick = kickOut(SessionEndReason::takenOver, playbackTakenOverMessage);
        co_await std::move(kick);
    } else if (const auto* vip = std::get_if<PlayStartVipRequired>(&result)) {
        auto kick = kickOut(SessionEndReason::vipRequired, vip->message);
        co_await std::move(kick);
    }
    co_return result;
}

// Opens the current grant again at the last position without asking the service for another, so
// the request hook and the variant menu get to run once more.
QCoro::Task<> PlaybackSession::reopen() {
    if (!m_grant || !isRunning())
        co_return;
    std::shared_ptr<PlaybackSession> keep = shared_from_this();
    auto preparing = prepared(buildRequest(*m_grant, m_position));
    PlaybackRequest ready = co_await std::move(preparing);
    if (!isRunning())
        co_return;
    auto open = openInEngine(std::move(ready));
    co_await std::move(open);
}

QCoro::Task<PlayStartResult> PlaybackSession::takeOverAndPlay(OtherDevice other) {
    // Meant for a session whose start() was refused: only then are the stored start arguments set
    // and the session still free to start.
    if (m_started || m_finishing)
        throw PlaybackSessionStateError(playbackAlreadyStartedMessage);
    std::shared_ptr<PlaybackSession> keep = shared_from_this();
    std::optional<QString> deviceRowId = other.id;
    for (;;) {
        // Built anew in each round because the previous body was moved into the post.
        QJsonObject body;
        if (deviceRowId)
            body.insert(QStringLiteral("deviceRowId"), *deviceRowId);
        body.insert(QStringLiteral("episodeId"), m_options.target.episodeId);
        std::optional<ApiException> refused;
        try {
            auto call = m_options.api->post(QStringLiteral("/play/take-over"), sessionPostBody(std::move(body)));
            co_await std::move(call);
        } catch (const ApiException& error) {
            refused = error;
        }
        // SAME_DEVICE counts as success: the other device turns out to be this one, so nothing
        // stands in the way of starting.
        if (!refused || refused->code() == QLatin1String("SAME_DEVICE"))
            break;
        // Happens once at most, as the row id is gone afterwards; a second DEVICE_NOT_FOUND is
        // returned to the caller.
        if (refused->code() == QLatin1String("DEVICE_NOT_FOUND") && deviceRowId) {
            deviceRowId.reset();  // the service knows the device by another row; ask without it
            continue;
        }
        co_return playStartResultOfError(*refused);
    }
    auto starting = start(m_vetting, m_preferKind, m_forcedSourceId);
    co_return co_await std::move(starting);
}

// With a stopped device named, only that device stops. With none named, all but the taking one
// stop: if "a" takes over, "b" stops and "a" plays on. A device without an id of its own does not
// match a named one.
bool PlaybackSession::shouldStopForTakeOver(const std::optional<QString>& stoppedId,
                                            const std::optional<QString>& takingId,
                                            const std::optional<QString>& ownId) {
    if (!stoppedId)
        return takingId != ownId;
    if (!ownId)
        return false;
    return *stoppedId == *ownId;
}

// True means this session is affected and has begun to end; the caller need not stop it as well.
bool PlaybackSession::onPlayTakenOver(const std::optional<QString>& stoppedId, const std::optional<QString>& takingId,
                                      const std::optional<QString>& ownId) {
    if (!isRunning() || !shouldStopForTakeOver(stoppedId, takingId, ownId))
        return false;
    runDetached(kickOut(SessionEndReason::takenOver, playbackTakenOverMessage), QStringLiteral("end"));
    return true;
}

// ---- ending ----

QCoro::Task<> PlaybackSession::kickOut(SessionEndReason reason, QString message) {
    // Ends the session from outside the player and has the engine show the message. Does nothing
    // once an end is under way, so the first reason stands.
    if (!isRunning())
        co_return;
    std::shared_ptr<PlaybackSession> keep = shared_from_this();
    // Begun before the engine is stopped: the session then no longer counts as running, and a
    // closed event caused by the stop cannot end it with another reason.
    auto end = endWith(reason);
    // Kept until the end has been awaited, so a failing stop does not cut the closing reports
    // short.
    std::exception_ptr stopFailure;
    if (m_engine) {
        try {
            auto stop = m_engine->stop(message);
            co_await std::move(stop);
        } catch (...) {
            stopFailure = std::current_exception();
        }
    }
    co_await std::move(end);
    if (stopFailure)
        std::rethrow_exception(stopFailure);
}

// The first caller sets the reason and starts the closing work; later ones wait for that same run,
// whatever reason they bring.
QCoro::Task<> PlaybackSession::endWith(SessionEndReason reason) {
    if (!m_finishing)
        m_finishing = std::make_shared<SharedTask<bool>>(runEnd(shared_from_this(), reason));
    std::shared_ptr<SharedTask<bool>> finishing = m_finishing;
    co_await finishing->result();
}

// The closing work, run once per session by way of endWith(). The task holds the session until the
// last report is answered.
QCoro::Task<bool> PlaybackSession::runEnd(std::shared_ptr<PlaybackSession> keep, SessionEndReason reason) {
    // First of all, so that no heartbeat or periodic progress report gets between the closing
    // ones.
    cancelTimers();
    // The player may still be playing; without this the last stretch would be missing from the
    // watched time.
    if (m_lastState == PlayerState::playing)
        countPlaying(m_options.clock->now());

    PlaybackStatistics statistics;
    statistics.episodeId = m_options.target.episodeId;
    // A session can end without a grant; the statistics then carry no source.
    if (m_grant)
        statistics.sourceId = m_grant->source.id;
    statistics.deviceType = sessionDeviceTypeName(m_options.deviceKind);
    statistics.bitrateSamplesKbps = m_bitrateSamples;
    statistics.stallCount = m_stallCount;
    statistics.waitMs = m_waitMs;
    statistics.watchedMs = m_watchedMs;
    if (m_options.networkName)
        statistics.networkName = m_options.networkName();

    // Started in this order, awaited together.
    auto progress = reportProgress(true);
    auto stop = sessionPostIgnoringServiceErrors(m_options.api, QStringLiteral("/play/heartbeat"),
                                                 {{QStringLiteral("stop"), true}});
    auto stats = sessionPostIgnoringServiceErrors(m_options.api, QStringLiteral("/stats/playback"),
                                                  statistics.toJson());
    std::exception_ptr failure;
    // Each task is awaited on its own, so a failure in one does not skip waiting for the others.
    // If several fail, the last failure is the one passed on.
    try {
        co_await std::move(progress);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await std::move(stop);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await std::move(stats);
    } catch (...) {
        failure = std::current_exception();
    }
    // The end completes whatever the last calls did; their failure is only logged.
    dropSubscription();
    // Before the rethrow, so that whoever waits in ended() resumes even when a report failed.
    completeEnded(reason);
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}

// Safe to call again: the first reason stays, and `done` completes once.
void PlaybackSession::completeEnded(SessionEndReason reason) {
    if (m_end->reason)
        return;
    m_end->reason = reason;
    m_end->done.complete();
}

// Cancelled and then released, so calling it again from the destructor finds nothing left to do.
void PlaybackSession::cancelTimers() {
    if (m_heartbeatTimer)
        m_heartbeatTimer->cancel();
    if (m_progressTimer)
        m_progressTimer->cancel();
    m_heartbeatTimer.reset();
    m_progressTimer.reset();
}

// Ends the session on the caller's wish. A given position replaces the player's only while
// running, as the final report is put together after that. A started session goes through
// endWith(), which also waits for an end already under way.
QCoro::Task<> PlaybackSession::close(std::optional<double> positionSec) {
    if (positionSec && isRunning())
        m_position = *positionSec;
    if (m_started) {
        auto end = endWith(SessionEndReason::closed);
        co_await std::move(end);
        co_return;
    }
    // Never started: nothing was played, so nothing is sent. Setting m_finishing makes a later
    // start() throw and keeps a grant still on its way from opening.
    if (!m_finishing) {
        m_finishing = std::make_shared<SharedTask<bool>>(sessionAlreadyDone());
        completeEnded(SessionEndReason::closed);
    }
}

// Waits for the closing reports only when the session is still running. The subscription goes in
// either case, so the engine no longer calls into the session.
QCoro::Task<> PlaybackSession::dispose() {
    if (isRunning()) {
        auto closing = close();
        co_await std::move(closing);
    }
    dropSubscription();
}

}  // namespace kx
