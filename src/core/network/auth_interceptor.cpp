/*
 * Carries the access token through a request's life and renews it when needed. A request that
 * wants a token passes the exclusive gate, gets the stored token and is counted; its answer or
 * failure takes that count back, which is what a draining section waits for. The flags put in the
 * request's extra map link these stages, since they share no other record of the request.
 * Refreshes meet in one shared flight, and sections form a chain of completions. There are no
 * locks: the state stays consistent because checks and the updates that depend on them have no
 * suspension between them.
 */
#include "core/network/auth_interceptor.h"

#include "core/network/api_exception.h"
#include "core/network/request_flags.h"
#include "platform/async/spawn.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcAuth, "kx.network.auth")

const QString refreshPath = QStringLiteral("/api/v1/auth/refresh");

// Wraps the name without copying it, so the characters must outlive the returned view.
QLatin1String flag(const char* name) { return QLatin1String(name); }

// The ApiException that a failure of the HTTP client stands for, keeping a derived type.
std::exception_ptr apiErrorOf(const http::HttpFailure& failure) {
    // The call never returns normally, so the catch is the only way out. Throwing and capturing
    // keeps the dynamic type, which the copy made by fromHttpFailure would cut down to
    // ApiException.
    try {
        ApiException::throwFromHttpFailure(failure);
    } catch (...) {
        return std::current_exception();
    }
}

}  // namespace

// ---------------------------------------------------------------- TokenRefresher

TokenRefresher::TokenRefresher(std::shared_ptr<TokenStore> store, QString deviceId,
                               std::shared_ptr<http::HttpClient> client)
    : m_store(std::move(store)), m_deviceId(std::move(deviceId)), m_client(std::move(client)) {}

TokenRefresher::SectionTicket::SectionTicket(std::shared_ptr<TokenRefresher> owner,
                                             std::shared_ptr<Completion> previous, std::shared_ptr<Completion> mine)
    : m_owner(std::move(owner)), m_previous(std::move(previous)), m_mine(std::move(mine)) {}

TokenRefresher::SectionTicket::~SectionTicket() {
    // The count must fall before the signal: a coroutine woken in waitExclusive tests the count
    // again at once. With sections A and B queued the count is 2; A's end makes it 1 and lets B
    // in, B's end makes it 0 and opens the gate.
    --m_owner->m_exclusiveCount;
    m_mine->complete();
}

TokenRefresher::RunningMark::RunningMark(std::shared_ptr<TokenRefresher> owner)
    : m_owner(std::move(owner)), m_signal(Completion::make()) {
    m_owner->m_runningExclusive = m_signal;
}

TokenRefresher::RunningMark::~RunningMark() {
    // Cleared before the signal, so that refresh callers who wake find no running section and
    // leave their loop. The comparison keeps a mark from clearing one that is not its own.
    if (m_owner->m_runningExclusive == m_signal)
        m_owner->m_runningExclusive.reset();
    m_signal->complete();
}

void TokenRefresher::authRequestStarted() { ++m_authInFlight; }

void TokenRefresher::authRequestFinished() {
    // A surplus call is ignored, so the count cannot go below zero and hide a later request from
    // the drain.
    if (m_authInFlight <= 0)
        return;
    if (--m_authInFlight > 0)
        return;
    // The list is emptied before the loop because a section that resumes erases its own entry from
    // it; doing that to the list being walked would break the iteration.
    for (const std::shared_ptr<Completion>& waiter : std::exchange(m_drainWaiters, {}))
        waiter->complete();
}

QCoro::Task<void> TokenRefresher::waitExclusive() {
    const std::shared_ptr<TokenRefresher> self = shared_from_this();
    // The chain's end is read anew each round, since a further section may have queued during the
    // wait. The local copy keeps the awaited completion alive when the member is replaced.
    while (self->m_exclusiveCount > 0) {
        const std::shared_ptr<Completion> chain = self->m_exclusiveChain;
        co_await *chain;
    }
}

QCoro::Task<void> TokenRefresher::waitIdle() {
    // The copy keeps the flight alive, as runFlight drops the member before it signals.
    const std::shared_ptr<Flight> flight = m_flight;
    if (flight)
        co_await *flight->done;
}

QCoro::Task<void> TokenRefresher::prepareSection(std::shared_ptr<Completion> previous) {
    const std::shared_ptr<TokenRefresher> self = shared_from_this();
    // Sections run one after another, in the order they were asked for.
    co_await *previous;
    // The section was counted before this point, so later requests stop at waitExclusive and only
    // those already counted are waited for here.
    if (self->m_authInFlight > 0) {
        // Requests that hang must not hold a sensitive post back for ever.
        auto drained = Completion::make();
        self->m_drainWaiters.push_back(drained);
        QTimer limit;
        limit.setSingleShot(true);
        limit.setTimerType(Qt::PreciseTimer);
        QObject::connect(&limit, &QTimer::timeout, [drained] { drained->complete(); });
        limit.start(self->m_drainWaitLimit);
        co_await *drained;
        // After a timeout the entry is still listed and must go; after a real drain the list was
        // already emptied and this finds nothing.
        std::erase(self->m_drainWaiters, drained);
    }
    // Another caller may start a new flight before this coroutine resumes, hence the loop. A
    // flight that ended during the body could replace the pair the body is working with.
    while (self->m_flight)
        co_await self->waitIdle();
}

QCoro::Task<TokenPair> TokenRefresher::refresh(bool owner) {
    const std::shared_ptr<TokenRefresher> self = shared_from_this();
    // Only a running body is waited for, not a queued section. The caller may itself be a counted
    // request that the queued section is draining, and each would then wait for the other until
    // the drain limit.
    if (!owner && self->m_runningExclusive) {
        // The section may replace the pair itself (a password change does): then its pair
        // is the answer and the service is not asked.
        const std::optional<TokenPair> before = self->m_store->cached();
        // With no pair beforehand this is empty, and an empty optional differs from every text, so
        // a pair stored by the section is then returned without a refresh.
        const std::optional<QString> noted = before ? std::optional(before->refreshToken) : std::nullopt;
        while (self->m_runningExclusive) {
            const std::shared_ptr<Completion> running = self->m_runningExclusive;
            co_await *running;
        }
        const std::optional<TokenPair> stored = self->m_store->cached();
        if (!stored)
            throw ApiException::unauthorized();
        if (stored->refreshToken != noted)
            co_return TokenPair(*stored);
    }
    // Held before it starts: a refresh that fails at once (no pair stored any more) ends
    // and clears the flight before the spawn returns.
    std::shared_ptr<Flight> flight = self->m_flight;
    // No suspension lies between this test and the assignment, so callers on one thread cannot
    // start two flights.
    if (!flight) {
        flight = std::make_shared<Flight>();
        self->m_flight = flight;
        spawnDetached(self->runFlight(flight));
    }
    // The local pointer keeps the result readable after the member is cleared, even if a newer
    // flight has begun meanwhile.
    co_await *flight->done;
    if (flight->error)
        std::rethrow_exception(flight->error);
    co_return TokenPair(*flight->result);
}

QCoro::Task<void> TokenRefresher::runFlight(std::shared_ptr<Flight> flight) {
    const std::shared_ptr<TokenRefresher> self = shared_from_this();
    // The failure is kept instead of thrown, because this task runs detached and each waiter in
    // refresh has to rethrow it for itself.
    try {
        flight->result = co_await self->doRefresh();
    } catch (...) {
        flight->error = std::current_exception();
    }
    // The member is cleared before the signal: a woken section tests it again, and a caller that
    // comes after the end must start a new refresh instead of joining a finished one.
    if (self->m_flight == flight)
        self->m_flight.reset();
    flight->done->complete();
}

QCoro::Task<TokenPair> TokenRefresher::doRefresh() {
    const std::shared_ptr<TokenRefresher> self = shared_from_this();
    const std::optional<TokenPair> stored = self->m_store->cached();
    if (!stored)
        throw ApiException::unauthorized();
    // Kept apart because the store may hold another pair by the time the answer arrives; a refusal
    // concerns only the token that was sent.
    const QString sent = stored->refreshToken;

    http::RequestOptions request = self->m_client->prepare("POST", refreshPath);
    // The call identifies itself by the refresh token and device id in its body, so the access
    // token is kept off it.
    request.extra.insert(flag(request_flags::auth), false);
    request.headers.remove(QStringLiteral("authorization"));
    request.body = QJsonObject{{QStringLiteral("refreshToken"), sent}, {QStringLiteral("deviceId"), self->m_deviceId}};

    // The failure is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and forgetting the pair has to be awaited.
    std::optional<http::HttpResponse> response;
    std::optional<http::HttpFailure> failure;
    try {
        response = co_await self->m_client->fetch(std::move(request));
    } catch (const http::HttpFailure& caught) {
        failure = caught;
    }
    if (failure) {
        const ApiException error = ApiException::fromHttpFailure(*failure);
        const std::optional<int> status = error.statusCode();
        // A refusal of the refresh ends the session. Besides 401 (any code), a 403 that
        // says the session is revoked or not authorised ends it too: keeping the pair
        // would leave a signed-in user whose every call fails.
        if (status == 401 || (status == 403 && (error.code() == QLatin1String("SESSION_REVOKED") ||
                                                error.code() == QLatin1String("UNAUTHORIZED"))))
            co_await self->forgetRefused(sent, SignOutReason::revoked);
        else if (status == 403 && error.code() == QLatin1String("ACCOUNT_LOCKED"))
            co_await self->forgetRefused(sent, SignOutReason::locked);
        // Every failure reaches the callers, whether or not the pair was forgotten. A 500 or a
        // lost connection gets here with the pair untouched, so a later refresh can try again.
        std::rethrow_exception(apiErrorOf(*failure));
    }

    // A missing or non-object answer is read as an empty object, leaving fromApi as the one place
    // that decides whether there is a pair.
    const QJsonValue* json = response->json();
    const QJsonObject body = json && json->isObject() ? json->toObject() : QJsonObject();
    const std::optional<TokenPair> pair = TokenPair::fromApi(body);
    if (!pair)
        throw ApiException::invalidResponse();
    // Saved before the flight ends, so waiters that wake find the new pair in the store. If saving
    // throws, the whole refresh fails for them.
    co_await self->m_store->save(*pair);
    co_return TokenPair(*pair);
}

QCoro::Task<void> TokenRefresher::forgetRefused(QString refreshToken, SignOutReason reason) {
    // Named, not a braced temporary in the awaited call: g++ 12 destroys such a
    // temporary twice.
    const ClearIfCurrentArgs which{.refreshToken = refreshToken, .reason = reason};
    try {
        co_await m_store->clearIfCurrent(which);
    } catch (const std::exception& error) {
        qCWarning(lcAuth) << "the refused token pair could not be deleted from the key store:" << error.what();
    }
}

QCoro::Task<void> forgetForCode(std::shared_ptr<TokenStore> store, QString code, QString accessToken) {
    std::optional<SignOutReason> reason;
    if (code == QLatin1String("SESSION_REVOKED") || code == QLatin1String("UNAUTHORIZED"))
        reason = SignOutReason::revoked;
    else if (code == QLatin1String("ACCOUNT_LOCKED"))
        reason = SignOutReason::locked;
    // A code such as "TOKEN_EXPIRED" gives no reason and leaves the pair alone.
    if (!reason)
        co_return;
    const ClearIfCurrentArgs which{.accessToken = accessToken, .reason = reason};
    try {
        co_await store->clearIfCurrent(which);
    } catch (const std::exception& error) {
        qCWarning(lcAuth) << "the ended session's tokens could not be deleted from the key store:" << error.what();
    }
}

// ---------------------------------------------------------------- AuthInterceptor

AuthInterceptor::AuthInterceptor(std::shared_ptr<TokenStore> store, std::shared_ptr<TokenRefresher> refresher,
                                 std::shared_ptr<http::HttpClient> raw, bool passive, Clock clock)
    : m_store(std::move(store)), m_refresher(std::move(refresher)), m_raw(std::move(raw)), m_passive(passive),
      m_clock(std::move(clock)) {}

bool AuthInterceptor::wantsAuth(const http::RequestOptions& request) {
    // A request without the flag gives an invalid value and counts as wanting a token, so leaving
    // one out takes an explicit false.
    const QVariant value = request.extra.value(flag(request_flags::auth));
    return !value.isValid() || value.toBool();
}

std::optional<QString> AuthInterceptor::tokenCodeOf(const http::HttpFailure& failure) {
    if (!failure.response())
        return std::nullopt;
    const int status = failure.response()->statusCode;
    if (status != 401 && status != 403)
        return std::nullopt;
    // The code is returned unfiltered; onFailure and forgetForCode decide which ones matter. A 500
    // never gets this far, whatever its body says.
    return ApiException::fromHttpFailure(failure).code();
}

QCoro::Task<http::RequestStep> AuthInterceptor::handleRequest(http::RequestOptions request) {
    if (!wantsAuth(request))
        co_return http::Next<http::RequestOptions>{std::move(request)};
    // Must come before the load, because the section being waited for may replace or remove the
    // pair.
    co_await m_refresher->waitExclusive();

    std::optional<TokenPair> pair = co_await m_store->load();
    if (!pair) {
        // Goes out without a token and uncounted, so sections do not wait for it.
        if (request.extra.value(flag(request_flags::authOptional)).toBool())
            co_return http::Next<http::RequestOptions>{std::move(request)};
        co_return http::Reject{http::HttpFailure(http::HttpFailureKind::unknown, request,
                                                 QStringLiteral("no stored token"), std::nullopt,
                                                 std::make_exception_ptr(ApiException::unauthorized()))};
    }

    // A passive interceptor still attaches and counts, but neither refreshes nor reacts to token
    // failures. When the refresh cannot reach the service, `pair` was not assigned and still holds
    // the old token.
    if (!m_passive && pair->accessExpiringSoon(m_clock())) {
        std::exception_ptr refused;
        try {
            pair = co_await m_refresher->refresh();
        } catch (const ApiException& error) {
            // Out of reach: the old token may still be accepted, so the request tries.
            if (!error.isNetwork())
                refused = std::current_exception();
        }
        if (refused) {
            co_return http::Reject{http::HttpFailure(http::HttpFailureKind::unknown, request,
                                                     QStringLiteral("token refresh refused"), std::nullopt,
                                                     refused)};
        }
    }

    request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + pair->accessToken);
    // Records which token was really sent, so the error stage can tell whether the store has moved
    // on since.
    request.extra.insert(flag(request_flags::usedToken), pair->accessToken);
    request.extra.insert(flag(request_flags::counted), true);
    m_refresher->authRequestStarted();
    co_return http::Next<http::RequestOptions>{std::move(request)};
}

QCoro::Task<http::ResponseStep> AuthInterceptor::handleResponse(http::HttpResponse response) {
    finished(response.request);
    co_return http::Next<http::HttpResponse>{std::move(response)};
}

QCoro::Task<http::ErrorStep> AuthInterceptor::handleError(http::HttpFailure failure) {
    // Copied first because the failure is moved into onFailure, while the count must be ended
    // afterwards on every path, thrown errors included. Ending it late makes a draining section
    // wait for the refresh and resend as well.
    http::RequestOptions request = failure.request();
    std::exception_ptr thrown;
    std::optional<http::ErrorStep> step;
    try {
        step = co_await onFailure(std::move(failure));
    } catch (...) {
        thrown = std::current_exception();
    }
    finished(request);
    if (thrown)
        std::rethrow_exception(thrown);
    co_return std::move(*step);
}

void AuthInterceptor::finished(http::RequestOptions& request) {
    // Taking the flag out, not just reading it, means a second call on the same object cannot
    // lower the count twice.
    const QVariant counted = request.extra.take(flag(request_flags::counted));
    if (counted.toBool())
        m_refresher->authRequestFinished();
}

QCoro::Task<http::ErrorStep> AuthInterceptor::onFailure(http::HttpFailure failure) {
    const std::optional<QString> code =
        m_passive || !wantsAuth(failure.request()) ? std::nullopt : tokenCodeOf(failure);
    if (!code)
        co_return http::Next<http::HttpFailure>{std::move(failure)};
    if (*code == QLatin1String("TOKEN_EXPIRED"))
        co_return co_await resendAfterExpiry(std::move(failure));
    // Absent when an optional request went out without a token; there is then no pair to blame and
    // nothing is forgotten.
    const QVariant used = failure.request().extra.value(flag(request_flags::usedToken));
    if (used.typeId() == QMetaType::QString)
        co_await forgetForCode(m_store, *code, used.toString());
    co_return http::Next<http::HttpFailure>{std::move(failure)};
}

QCoro::Task<http::ErrorStep> AuthInterceptor::resendAfterExpiry(http::HttpFailure failure) {
    const http::RequestOptions& first = failure.request();
    // One resend at most: a request already marked as retried passes its failure on.
    if (first.extra.value(flag(request_flags::retried)).toBool())
        co_return http::Next<http::HttpFailure>{std::move(failure)};

    // Another request may have refreshed already: then its token is used as it is.
    std::optional<TokenPair> pair = m_store->cached();
    const QString used = first.extra.value(flag(request_flags::usedToken)).toString();
    // If the request used token A and the store now holds B, B is used without asking the service.
    // If it still holds A, or nothing, refresh decides; with nothing stored that ends as
    // unauthorized.
    if (!pair || pair->accessToken == used) {
        std::exception_ptr refused;
        try {
            pair = co_await m_refresher->refresh();
        } catch (const ApiException&) {
            refused = std::current_exception();
        }
        if (refused) {
            // Keeps the kind and answer of the first failure but carries the refresh error as its
            // cause. Being out of reach also ends here, unlike before sending, because the old
            // token has just been turned down.
            co_return http::Reject{http::HttpFailure(failure.kind(), first, QStringLiteral("token refresh failed"),
                                                     failure.response(), refused)};
        }
    }

    // A body is a value that is encoded afresh for each send, a multipart form included.
    http::RequestOptions again = first;
    again.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + pair->accessToken);
    again.extra.insert(flag(request_flags::retried), true);
    again.extra.insert(flag(request_flags::usedToken), pair->accessToken);
    // Copied because `again` is moved into the call, and a refusal must be matched to the token of
    // the resend, not of the first try.
    const QString resentWith = pair->accessToken;

    std::optional<http::HttpResponse> answer;
    std::optional<http::HttpFailure> resendFailure;
    try {
        // Goes through the raw client: this interceptor's error stage is still busy with the
        // present failure, so a second failure queued there would wait on itself.
        answer = co_await m_raw->fetch(std::move(again));
    } catch (const http::HttpFailure& caught) {
        resendFailure = caught;
    }
    if (answer)
        co_return http::Resolve{std::move(*answer)};
    // The resend did not pass through onFailure, so a session code in its answer is acted on here.
    // A second "TOKEN_EXPIRED" changes nothing and is simply handed on.
    if (const std::optional<QString> code = tokenCodeOf(*resendFailure))
        co_await forgetForCode(m_store, *code, resentWith);
    co_return http::Reject{std::move(*resendFailure)};
}

}  // namespace kx
