/*
 * Holds the session state and moves it between signed in, offline and signed out. build() loads
 * the token pair and lets verify() ask the service; later sign-ins, sign-outs and account changes
 * bring the stored data in line through saveCache() or clearUserData() and show the result through
 * publish(). While m_busy is raised, the token store's sign-out signal is ignored, because the
 * controller is then running that sign-out itself; m_revalidating admits one network-triggered
 * check at a time. The coroutines hold a keepAlive pointer, since the container may drop the
 * controller while they wait.
 */
#include "services/session/session_controller.h"

#include "core/netquality/network_info_providers.h"
#include "core/netquality/network_info_source.h"
#include "core/network/api_exception.h"
#include "core/network/token_store.h"
#include "core/session/resuming_session.h"
#include "core/session/signed_in_user_id.h"
#include "data/db/app_database.h"
#include "data/db/kv_keys.h"
#include "platform/async/completion.h"
#include "platform/async/spawn.h"
#include "services/session/auth_providers.h"
#include "services/session/session_check_gate.h"
#include "services/session/session_cache.h"
#include "services/session/user_data_cleanup.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <variant>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcSession, "korvanta.session")

std::optional<QString> nonEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// What the service's answer about the current user sets in a session.
SignedIn::Changes changesFromMe(const MeResult& me) {
    SignedIn::Changes changes;
    changes.user = me.user;
    changes.vip = me.vip;
    changes.needsSecurityQuestion = me.needsSecurityQuestion;
    changes.mustChangePassword = me.mustChangePassword;
    changes.deviceRowId = me.deviceRowId;
    changes.deviceType = me.deviceType;
    // An answer from the service shows that it can be reached, so the offline mark goes too.
    changes.offline = false;
    return changes;
}

// The id of the last user signed in on this device; none when unknown or unreadable.
QCoro::Task<std::optional<QString>> lastUserIdOf(std::shared_ptr<AppDatabase> database) {
    try {
        const std::optional<QString> stored = co_await database->getValue(kvkeys::authLastUser);
        if (stored && !stored->isEmpty())
            co_return stored;
    } catch (...) {
    }
    co_return std::nullopt;
}

// Keeps the counter raised for the lifetime of one of the controller's own sign-outs,
// also when it fails.
class BusyScope {
public:
    // A counter and not a flag, because sign-outs can overlap: when the first of two ends, it goes
    // from 2 to 1, and the store's signal stays ignored until it reaches 0.
    explicit BusyScope(int& counter) : m_counter(counter) { ++m_counter; }
    ~BusyScope() { --m_counter; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    // The counter belongs to the controller. The coroutines declare their keepAlive pointer before
    // the scope, so the controller is still there when the scope ends.
    int& m_counter;
};

}  // namespace

SessionController::SessionController() = default;

SessionController::~SessionController() {
    // The context object of the connection is the token store and not the controller, so Qt does
    // not drop the connection when the controller goes.
    QObject::disconnect(m_signedOutConnection);
}

// Looks the services up anew at each call, and a coroutine then keeps the set it got across its
// waits. The container is known from the start of build(); a call before that throws.
SessionController::Services SessionController::services() const {
    if (!m_container)
        throw std::logic_error("session controller used before its first build");
    return {m_container->read(tokenStoreProvider), m_container->read(authRepositoryProvider),
            m_container->read(sessionCacheProvider), m_container->read(userDataCleanupProvider),
            m_container->read(appDatabaseProvider)};
}

// None while there is no value or the user is signed out. The result is a copy, so after a
// co_await it has to be asked for again to see what changed meanwhile.
std::optional<SignedIn> SessionController::signedIn() const {
    const AsyncValue<SessionState> current = state();
    if (!current.hasValue())
        return std::nullopt;
    if (const auto* in = std::get_if<SignedIn>(&current.value()))
        return *in;
    return std::nullopt;
}

void SessionController::publish(SessionState next) {
    // A controller the container threw away never overwrites its successor's state.
    if (isLive())
        setState(AsyncValue<SessionState>::data(std::move(next)));
}

QCoro::Task<SessionState> SessionController::build(Ref& ref) {
    auto self = keepAlive<SessionController>();
    m_container = &ref.container();
    // The token store is watched, so that a replaced store leads to a new build and a new
    // connection. The gate is only read: a change of it does not start the check again.
    const std::shared_ptr<TokenStore> tokens = ref.watch(tokenStoreProvider);
    const std::shared_ptr<Completion> checkGate = ref.read(sessionCheckGateProvider);

    // Should build() run again on this object, the connection of the earlier run must go first, or
    // one signal would be handled twice.
    QObject::disconnect(m_signedOutConnection);
    // Weak, because the store can outlive the controller, and a strong pointer in the connection
    // would keep a discarded controller alive.
    std::weak_ptr<SessionController> weak = self;
    m_signedOutConnection =
        QObject::connect(tokens.get(), &TokenStore::signedOut, tokens.get(), [weak](SignOutReason reason) {
            if (auto controller = weak.lock())
                controller->onSignedOut(reason);  // not awaited; it catches everything itself
        });
    // The disposer gets its own copy of the handle, since the member may already belong to a later
    // build when it runs.
    const QMetaObject::Connection connection = m_signedOutConnection;
    ref.onDispose([weak, connection] {
        QObject::disconnect(connection);
        if (auto controller = weak.lock())
            controller->stopReconnectWatch();
    });

    const Services deps = services();
    std::optional<TokenPair> pair;
    try {
        pair = co_await tokens->load();
    } catch (...) {
        // A key store that cannot be read counts as holding no pair: the app starts signed out
        // instead of with an error.
        pair.reset();
    }
    // The legacy keys move on their own (the first database access opens the database),
    // so that the session check goes out meanwhile; the session is told once both end.
    const std::shared_ptr<Completion> moved = Completion::make();
    // Set before verify() starts, because verify() may end in clearUserData(), which waits for
    // this completion.
    m_legacyKeysMoved = moved;
    // Success and failure both complete it. Otherwise a failed move would block the start and each
    // later wipe of user data.
    spawn(deps.cleanup->migrateLegacyKeys(pair.has_value()), [moved] { moved->complete(); },
          [moved](std::exception_ptr) { moved->complete(); });
    if (pair) {
        // The check goes to the configured address, under the configured trust.
        co_await *checkGate;
        ProviderContainer* container = m_container;
        // Makes the token known while the check is running, when build() has no state to give yet.
        // It is taken back below once the outcome is known.
        container->notifier(resumingSessionProvider).set(pair->accessToken);
        auto check = verify();
        SessionState state = co_await std::move(check);
        // A discarded controller leaves the value alone, because its successor may have set it by
        // now.
        if (self->isLive())
            container->notifier(resumingSessionProvider).set(std::nullopt);
        co_await *moved;
        co_return state;
    }
    co_await *moved;
    // Tries again what an earlier sign-out left undone. It comes after the move of the legacy
    // keys, so the two do not overlap.
    auto retry = deps.cleanup->retryPending(true);
    co_await std::move(retry);
    co_return SignedOut::atStartUp();
}

// Asks the service for the current user and turns the outcome into one state: confirmed, offline,
// or signed out after the user's data is wiped. The parameter marks the second run: a token that
// changes again during it ends in the offline state and not in a third request.
QCoro::Task<SessionState> SessionController::verify(bool retried) {
    auto self = keepAlive<SessionController>();
    const Services deps = services();
    // Noted before the call, to tell afterwards whether a failure concerns this token or one that
    // has been replaced since.
    const std::optional<TokenPair> before = deps.tokens->cached();
    const std::optional<QString> noted = before ? std::optional<QString>(before->accessToken) : std::nullopt;
    // Carries the error out of the handler, because the steps it leads to need co_await.
    std::optional<ApiException> failure;
    try {
        const MeResult me = co_await deps.auth->me();
        // Starts from an empty SignedIn, so nothing of an earlier state, such as lastUserId, is
        // carried over.
        const SignedIn confirmed = SignedIn{}.copyWith(changesFromMe(me));
        // saveCache() handles its own storage errors, so a failed write does not turn a confirmed
        // answer into an offline state.
        auto save = saveCache(confirmed);
        co_await std::move(save);
        co_return confirmed;
    } catch (const ApiException& error) {
        failure = error;
    } catch (...) {
        qCWarning(lcSession) << "session check failed outside the service; going offline";
    }
    // The failure did not come as an answer of the service, so it says nothing about the tokens:
    // they stay, and the cached state is used.
    if (!failure) {
        auto offline = offlineState();
        co_return co_await std::move(offline);
    }

    const std::optional<TokenPair> now = deps.tokens->cached();
    // With token A noted and B stored now, or none noted and B stored, the failure says nothing
    // about B. If A is still stored, or nothing is, the tests below decide.
    if (now && (!noted || now->accessToken != *noted)) {
        // A refresh or another sign-in replaced the token during the call: one more check.
        if (retried) {
            auto offline = offlineState();
            co_return co_await std::move(offline);
        }
        auto again = verify(true);
        co_return co_await std::move(again);
    }
    // While a pair is stored, only a refusal ends the session: a 503 goes offline. Once the pair
    // is gone, even a network error ends signed out, because there is nothing left to check with.
    if (!isAuthFailure(*failure) && now) {
        auto offline = offlineState();
        co_return co_await std::move(offline);
    }
    if (noted) {
        ClearIfCurrentArgs args;
        // Names the refused token, so that the store can leave alone a pair that was saved in the
        // meantime.
        args.accessToken = noted;
        try {
            co_await deps.tokens->clearIfCurrent(args);
        } catch (...) {
            qCWarning(lcSession) << "could not clear the refused tokens";
        }
    }
    // Runs even when the tokens could not be cleared: the refusal stands, and the account's data
    // has to go.
    auto wipe = clearUserData();
    co_await std::move(wipe);
    co_return failure->code() == QLatin1String("ACCOUNT_LOCKED") ? SignedOut::locked() : SignedOut::revoked();
}

// The refusals that end a session. An error without a status compares unequal to 401, so a network
// failure does not count unless its code is one of the two.
bool SessionController::isAuthFailure(const ApiException& error) {
    return error.statusCode() == 401 || error.code() == QLatin1String("ACCOUNT_LOCKED") ||
           error.code() == QLatin1String("SESSION_REVOKED");
}

// Gives a signed-in state without the service's word for it and starts waiting for the network.
// Without a usable cache the user is unknown, and the state has just the last user's id to go by.
QCoro::Task<SessionState> SessionController::offlineState() {
    auto self = keepAlive<SessionController>();
    startReconnectWatch();
    const Services deps = services();
    const std::optional<CachedSession> cached = co_await deps.cache->read();
    if (cached) {
        co_return SignedIn{.user = cached->user,
                           .vip = cached->vip,
                           .needsSecurityQuestion = cached->needsSecurityQuestion,
                           .mustChangePassword = cached->mustChangePassword,
                           .deviceRowId = cached->deviceRowId,
                           .deviceType = cached->deviceType,
                           .offline = true};
    }
    auto lastRead = lastUserIdOf(deps.database);
    const std::optional<QString> lastUser = co_await std::move(lastRead);
    co_return SignedIn{.offline = true, .lastUserId = lastUser};
}

void SessionController::startReconnectWatch() {
    // A running watch is kept, so each offline outcome can call this without adding a second one.
    if (m_reconnect || !m_container)
        return;
    try {
        m_reconnect = m_container->read(networkInfoSourceProvider)->changes();
    } catch (...) {
        // Not an error for the caller: the offline state is shown all the same, but a returning
        // network does not start a check.
        m_reconnect.reset();
        return;
    }
    if (!m_reconnect)
        return;
    std::weak_ptr<SessionController> weak = keepAlive<SessionController>();
    QObject::connect(m_reconnect.get(), &NetworkInfoChanges::changed, m_reconnect.get(),
                     [weak](const NetworkInfo& info) {
                         // Losing the network is reported as a change too, and a check would be
                         // pointless then.
                         if (info.kind == NetKind::none)
                             return;
                         if (auto controller = weak.lock())
                             controller->onNetworkBack();  // not awaited; it catches everything itself
                     });
}

// May be called while a network report is being handled, by way of revalidate(). It leaves
// m_reconnect empty, so a later offline state can start a new watch.
void SessionController::stopReconnectWatch() {
    if (!m_reconnect)
        return;
    m_reconnect->cancel();
    // The stream may be the sender of the change being handled: let it go later.
    m_reconnect.release()->deleteLater();
}

QCoro::Task<> SessionController::onNetworkBack() {
    auto self = keepAlive<SessionController>();
    const std::optional<SignedIn> current = signedIn();
    // Several changes can be reported in a row, so a running check is not joined by another. A
    // session that is signed out or already confirmed needs none.
    if (m_revalidating || !current || !current->offline || !isLive())
        co_return;
    m_revalidating = true;
    try {
        co_await revalidate();
    } catch (...) {
        qCWarning(lcSession) << "check after the network came back failed";
    }
    // Reached after a failure as well, because the handler catches everything. A flag left set
    // would block all later checks.
    m_revalidating = false;
}

QCoro::Task<> SessionController::revalidate() {
    auto self = keepAlive<SessionController>();
    if (!signedIn())
        co_return;
    auto check = verify();
    const SessionState outcome = co_await std::move(check);
    publish(outcome);
    const auto* in = std::get_if<SignedIn>(&outcome);
    // A result that is still offline keeps the watch, so the next network change tries again.
    if (!in || !in->offline)
        stopReconnectWatch();
}

QCoro::Task<> SessionController::onSignedOut(SignOutReason reason) {
    auto self = keepAlive<SessionController>();
    try {
        const AsyncValue<SessionState> current = state();
        const bool signedOutAlready =
            current.hasValue() && std::holds_alternative<SignedOut>(current.value());
        // The controller's own sign-outs raise m_busy and call toSignedOut() themselves; acting on
        // the signal too would wipe the data twice. A pair that is cleared during
        // changePassword(), which does not raise the counter, is handled here.
        if (m_busy > 0 || signedOutAlready)
            co_return;
        co_await toSignedOut(reason);
    } catch (...) {
        qCWarning(lcSession) << "sign-out after the token store ended the session failed";
    }
}

// Wipes first and publishes last, so that whoever reacts to the signed-out state does not come
// across the old account's data while it is being removed.
QCoro::Task<> SessionController::toSignedOut(SignOutReason reason) {
    auto self = keepAlive<SessionController>();
    // The password kept for the security question belongs to the session that ends here.
    m_passwordForQuestion.reset();
    stopReconnectWatch();
    auto wipe = clearUserData();
    co_await std::move(wipe);
    publish(SignedOut::of(reason));
}

// Runs three steps, each with its own handler, so that a failing one neither skips the next nor
// stops the sign-out.
QCoro::Task<> SessionController::clearUserData() {
    auto self = keepAlive<SessionController>();
    const Services deps = services();
    // Legacy keys still being moved could otherwise be written after the wipe and survive it.
    if (const std::shared_ptr<Completion> moved = m_legacyKeysMoved)
        co_await *moved;
    try {
        co_await deps.cache->clear();
    } catch (...) {
        qCWarning(lcSession) << "could not clear the session cache";
    }
    try {
        co_await deps.cleanup->run();
    } catch (...) {
        qCWarning(lcSession) << "per-user clean-up failed";
    }
    // The rows are gone from the table but their old pages stay in the write-ahead log
    // until a checkpoint: the account's data must not outlive the sign-out there either.
    try {
        // Comes last, because it has to cover the deletions of both steps before it.
        if (deps.database)
            co_await deps.database->checkpoint();
    } catch (...) {
        qCWarning(lcSession) << "could not checkpoint the database";
    }
}

QCoro::Task<> SessionController::saveCache(SignedIn state) {
    auto self = keepAlive<SessionController>();
    // An offline state without a cache has no user id, and CachedSession::tryParse() would refuse
    // the text written for it.
    if (state.user.id.isEmpty())
        co_return;
    const Services deps = services();
    try {
        // Kept in a row of its own, which adopt() and offlineState() fall back on when the session
        // cache gives nothing. A failure here does not stop the cache from being written.
        co_await deps.database->setValue(kvkeys::authLastUser, state.user.id);
    } catch (...) {
        qCWarning(lcSession) << "could not note the last user";
    }
    CachedSession cached;
    cached.user = state.user;
    cached.vip = state.vip;
    cached.needsSecurityQuestion = state.needsSecurityQuestion;
    cached.mustChangePassword = state.mustChangePassword;
    cached.deviceRowId = state.deviceRowId;
    cached.deviceType = state.deviceType;
    // The time of this write, which may follow a local change such as addTuvi() and not an answer
    // of the service.
    cached.savedAt = QDateTime::currentDateTimeUtc();
    try {
        co_await deps.cache->write(cached);
    } catch (...) {
        qCWarning(lcSession) << "could not write the session cache";
    }
}

// The common end of login(), registerAccount() and adoptSession(). It settles what earlier users
// left behind, saves the new session and then publishes it, in that order, so that the wipe cannot
// hit what the new session has saved.
QCoro::Task<SignedIn> SessionController::adopt(AuthSession session) {
    auto self = keepAlive<SessionController>();
    const Services deps = services();
    // Pending clean-up of an earlier sign-out gets its turn before the new account stores
    // anything. What is still deferred after that is cancelled, so that it does not run under the
    // new user.
    auto retry = deps.cleanup->retryPending(false);
    co_await std::move(retry);
    deps.cleanup->cancelDeferred();

    std::optional<QString> previous;
    // The cache is asked first. When it is gone, as after a sign-out, the last-user row answers
    // instead.
    if (const std::optional<CachedSession> cached = co_await deps.cache->read())
        previous = cached->user.id;
    else {
        auto lastRead = lastUserIdOf(deps.database);
        previous = co_await std::move(lastRead);
    }
    // No data of another account may survive into this one.
    if (previous && !previous->isEmpty() && *previous != session.user.id) {
        // Not reached when the same user signs in again, so that user's local data stays.
        auto wipe = clearUserData();
        co_await std::move(wipe);
    }
    const SignedIn next{.user = session.user,
                        .vip = session.vip,
                        .needsSecurityQuestion = session.needsSecurityQuestion,
                        .mustChangePassword = session.mustChangePassword,
                        .deviceRowId = nonEmpty(session.device.id),
                        .deviceType = nonEmpty(session.device.type)};
    auto save = saveCache(next);
    co_await std::move(save);
    stopReconnectWatch();
    publish(next);
    co_return next;
}

QCoro::Task<SignedIn> SessionController::login(QString login, QString password, bool replaceDevice) {
    auto self = keepAlive<SessionController>();
    const Services deps = services();
    // A refused sign-in is thrown from here, before adopt() runs, so the current state and the
    // stored data stay as they were.
    AuthSession session = co_await deps.auth->login(login, password, replaceDevice);
    auto adoption = adopt(std::move(session));
    co_return co_await std::move(adoption);
}

QCoro::Task<SignedIn> SessionController::registerAccount(RegisterArgs args) {
    auto self = keepAlive<SessionController>();
    const Services deps = services();
    AuthSession session = co_await deps.auth->registerAccount(args);
    auto adoption = adopt(std::move(session));
    co_return co_await std::move(adoption);
}

QCoro::Task<SignedIn> SessionController::adoptSession(AuthSession session) {
    auto self = keepAlive<SessionController>();
    auto adoption = adopt(std::move(session));
    co_return co_await std::move(adoption);
}

QCoro::Task<> SessionController::logout() {
    auto self = keepAlive<SessionController>();
    const Services deps = services();
    // Raised before the repository clears the tokens, so that the store's signal does not start a
    // second sign-out beside the one below.
    BusyScope busy(m_busy);
    co_await deps.auth->logout();
    co_await toSignedOut(SignOutReason::manual);
}

QCoro::Task<> SessionController::removeDevice(QString id, bool thisDevice) {
    auto self = keepAlive<SessionController>();
    const Services deps = services();
    const std::optional<SignedIn> current = signedIn();
    // The row is this device's own when the caller says so or when its id matches the session's
    // row. Without the second test, removing the own row from a device list would leave this
    // device shown as signed in after its session had ended.
    const bool ownRow = thisDevice || (current && current->deviceRowId && *current->deviceRowId == id);
    if (!ownRow) {
        // Another device's row changes nothing in this session, so there is no state to publish.
        co_await deps.auth->removeDevice(id, false);
        co_return;
    }
    BusyScope busy(m_busy);
    co_await deps.auth->removeDevice(id, true);
    co_await toSignedOut(SignOutReason::manual);
}

QCoro::Task<> SessionController::forgotReset(ForgotResetArgs args) {
    auto self = keepAlive<SessionController>();
    const Services deps = services();
    BusyScope busy(m_busy);
    co_await deps.auth->forgotReset(args);
    // A reset can also be made while signed out; then there is no session to end and no data to
    // wipe.
    if (signedIn())
        co_await toSignedOut(SignOutReason::manual);
}

QCoro::Task<ChangePasswordResult> SessionController::changePassword(ChangePasswordArgs args) {
    auto self = keepAlive<SessionController>();
    const Services deps = services();
    const ChangePasswordResult result = co_await deps.auth->changePassword(args);
    // Read after the wait, because the session may have ended or changed during the request.
    const std::optional<SignedIn> current = signedIn();
    if (current && current->mustChangePassword) {
        // Kept only if the security question still has to be set, because that call asks for the
        // current password again. In the other case a password kept earlier is dropped.
        m_passwordForQuestion =
            current->needsSecurityQuestion ? std::optional<QString>(args.newPassword) : std::nullopt;
        SignedIn::Changes changes;
        changes.mustChangePassword = false;
        const SignedIn next = current->copyWith(changes);
        auto save = saveCache(next);
        co_await std::move(save);
        publish(next);
    }
    co_return result;
}

// Hands the password out at most once: the exchange empties the member in the same step, so the
// controller keeps no copy.
std::optional<QString> SessionController::takePasswordForQuestion() {
    return std::exchange(m_passwordForQuestion, std::nullopt);
}

QCoro::Task<> SessionController::setSecurityQuestion(SetSecurityQuestionArgs args) {
    auto self = keepAlive<SessionController>();
    const Services deps = services();
    co_await deps.auth->setSecurityQuestion(args);
    const std::optional<SignedIn> current = signedIn();
    // Replacing a question that was already set changes no flag, so nothing is saved or published
    // then.
    if (current && current->needsSecurityQuestion) {
        SignedIn::Changes changes;
        changes.needsSecurityQuestion = false;
        const SignedIn next = current->copyWith(changes);
        auto save = saveCache(next);
        co_await std::move(save);
        publish(next);
    }
}

// With a given status, that status is put into the session without a request. Without one, me() is
// asked and its whole answer is taken over, user and flags included. Gives none when no user is
// signed in.
QCoro::Task<std::optional<VipStatus>> SessionController::refreshVip(std::optional<VipStatus> fresh) {
    auto self = keepAlive<SessionController>();
    if (!signedIn())
        co_return std::nullopt;
    if (fresh) {
        SignedIn::Changes changes;
        changes.vip = *fresh;
        const SignedIn next = signedIn()->copyWith(changes);
        auto save = saveCache(next);
        co_await std::move(save);
        publish(next);
        co_return fresh;
    }
    const Services deps = services();
    const MeResult me = co_await deps.auth->me();
    // The user may have signed out while the request ran. The status is still returned, but no
    // session is published from it.
    const std::optional<SignedIn> current = signedIn();
    if (!current)
        co_return me.vip;
    const SignedIn next = current->copyWith(changesFromMe(me));
    auto save = saveCache(next);
    co_await std::move(save);
    publish(next);
    co_return me.vip;
}

QCoro::Task<> SessionController::applyUser(AppUser user) {
    auto self = keepAlive<SessionController>();
    const std::optional<SignedIn> current = signedIn();
    if (!current || user.id.isEmpty())
        co_return;
    // A user record of another account is dropped, for instance one requested before the account
    // changed. A session without a user id, as after an offline start without a cache, takes the
    // record.
    if (!current->user.id.isEmpty() && current->user.id != user.id)
        co_return;
    SignedIn::Changes changes;
    changes.user = user;
    const SignedIn next = current->copyWith(changes);
    auto save = saveCache(next);
    co_await std::move(save);
    publish(next);
}

QCoro::Task<> SessionController::addTuvi(qint64 points) {
    auto self = keepAlive<SessionController>();
    const std::optional<SignedIn> current = signedIn();
    if (points <= 0 || !current || current->user.id.isEmpty())
        co_return;
    AppUser::Changes userChanges;
    // The change holds the new total and not the difference: 120 with 30 points added is stored as
    // 150.
    userChanges.tuvi = current->user.tuvi + points;
    SignedIn::Changes changes;
    changes.user = current->user.copyWith(userChanges);
    const SignedIn next = current->copyWith(changes);
    // Published before it is saved, unlike the other changes here, so that two quick calls add up:
    // the second one starts from the first one's total even while that is still being written.
    publish(next);
    auto save = saveCache(next);
    co_await std::move(save);
}

const AsyncNotifierProvider<SessionController> sessionControllerProvider("sessionControllerProvider");

// Spares readers the variant: signed out and no data to show both give none.
const Provider<std::optional<SignedIn>> signedInProvider("signedInProvider", [](Ref& ref) -> std::optional<SignedIn> {
    const AsyncValue<SessionState> session = ref.watch(sessionControllerProvider);
    if (!session.showsData())
        return std::nullopt;
    if (const auto* in = std::get_if<SignedIn>(&session.value()))
        return *in;
    return std::nullopt;
});

// The id can be an empty text, because an offline start without a cache gives a SignedIn whose
// user is unknown. Callers must not take a present value for a known user.
std::optional<QString> signedInUserIdOf(const AsyncValue<SessionState>& session) {
    if (!session.showsData())
        return std::nullopt;
    if (const auto* signedIn = std::get_if<SignedIn>(&session.value()))
        return signedIn->user.id;
    return std::nullopt;
}

// Copies the user id into signedInUserIdProvider at each change of the session. The caller owns
// the returned subscription, and the container, captured by reference, has to outlive it.
ProviderSubscription feedSignedInUserId(ProviderContainer& container) {
    return container.listen(
        sessionControllerProvider,
        [&container](const AsyncValue<SessionState>& session) {
            container.notifier(signedInUserIdProvider).set(signedInUserIdOf(session));
        },
        true);
}

}  // namespace kx
