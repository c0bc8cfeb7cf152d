// Keeps every authorised call supplied with a valid access token, without races:
// - AuthInterceptor puts the stored token on each request that wants one, refreshes it
//   first when it is about to expire, resends once after a token-expired answer, and
//   forgets the pair when the service reports the session revoked or the account locked.
// - TokenRefresher runs at most one refresh at a time, shared by every caller, and the
//   exclusive sections of sensitive posts: a section waits for earlier sections, for the
//   authorised requests in flight (at most the drain limit) and for any refresh, and holds
//   back new authorised requests and other refreshes until its body is done.
#pragma once

#include "core/network/token_store.h"
#include "platform/async/completion.h"
#include "platform/http/http_client.h"
#include "platform/http/http_interceptor.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace kx {

class ApiException;

using Clock = std::function<QDateTime()>;

class TokenRefresher : public std::enable_shared_from_this<TokenRefresher> {
public:
    // `client` sends the refresh call; it carries no authentication step.
    TokenRefresher(std::shared_ptr<TokenStore> store, QString deviceId, std::shared_ptr<http::HttpClient> client);

    // The new pair, or the current one when a section already replaced it. Every caller
    // that asks while a refresh runs gets that refresh's result or failure. A caller that
    // is not the `owner` of the running exclusive body waits until the body is done.
    QCoro::Task<TokenPair> refresh(bool owner = false);

    void authRequestStarted();
    void authRequestFinished();
    // Completes when no exclusive section is queued or running.
    QCoro::Task<void> waitExclusive();
    // Completes when no refresh is in flight; its failure is ignored here.
    QCoro::Task<void> waitIdle();

    // Runs `body` in an exclusive section and gives its result. The body must not send
    // through the client that carries AuthInterceptor: such a request would wait for the
    // section to end, which cannot happen while the body runs.
    template <typename T>
    QCoro::Task<T> exclusive(std::function<QCoro::Task<T>()> body);

    int authorisedInFlight() const { return m_authInFlight; }
    bool refreshInFlight() const { return m_flight != nullptr; }
    bool exclusiveQueued() const { return m_exclusiveCount > 0; }

    std::chrono::milliseconds drainWaitLimit() const { return m_drainWaitLimit; }
    void setDrainWaitLimit(std::chrono::milliseconds limit) { m_drainWaitLimit = limit; }

private:
    struct Flight {
        std::shared_ptr<Completion> done = Completion::make();
        std::optional<TokenPair> result;
        std::exception_ptr error;
    };

    // Held for a whole section, from queueing to the end: lowers the count and lets the
    // next section in, whatever happened.
    class SectionTicket {
    public:
        SectionTicket(std::shared_ptr<TokenRefresher> owner, std::shared_ptr<Completion> previous,
                      std::shared_ptr<Completion> mine);
        SectionTicket(SectionTicket&&) = delete;
        ~SectionTicket();
        const std::shared_ptr<Completion>& previous() const { return m_previous; }

    private:
        std::shared_ptr<TokenRefresher> m_owner;
        std::shared_ptr<Completion> m_previous;
        std::shared_ptr<Completion> m_mine;
    };
    // Held while the body runs: refreshes by others wait until it goes.
    class RunningMark {
    public:
        explicit RunningMark(std::shared_ptr<TokenRefresher> owner);
        RunningMark(RunningMark&&) = delete;
        ~RunningMark();

    private:
        std::shared_ptr<TokenRefresher> m_owner;
        std::shared_ptr<Completion> m_signal;
    };

    // Waits for the previous section, the drain (at most the limit) and any refresh.
    QCoro::Task<void> prepareSection(std::shared_ptr<Completion> previous);
    QCoro::Task<void> runFlight(std::shared_ptr<Flight> flight);
    QCoro::Task<TokenPair> doRefresh();
    // Forgets the pair the service refused; a failing key store does not hide the
    // service's answer from the caller (the pair is gone from memory either way).
    QCoro::Task<void> forgetRefused(QString refreshToken, SignOutReason reason);

    std::shared_ptr<TokenStore> m_store;
    QString m_deviceId;
    std::shared_ptr<http::HttpClient> m_client;
    std::shared_ptr<Flight> m_flight;
    int m_exclusiveCount = 0;
    std::shared_ptr<Completion> m_exclusiveChain = Completion::completed();
    std::shared_ptr<Completion> m_runningExclusive;
    int m_authInFlight = 0;
    // Sections waiting for the requests in flight to finish.
    std::vector<std::shared_ptr<Completion>> m_drainWaiters;
    std::chrono::milliseconds m_drainWaitLimit{15000};
};

template <typename T>
QCoro::Task<T> TokenRefresher::exclusive(std::function<QCoro::Task<T>()> body) {
    const std::shared_ptr<TokenRefresher> self = shared_from_this();
    ++self->m_exclusiveCount;
    auto mine = Completion::make();
    SectionTicket ticket(self, std::exchange(self->m_exclusiveChain, mine), mine);
    co_await self->prepareSection(ticket.previous());
    RunningMark running(self);
    if constexpr (std::is_void_v<T>) {
        co_await body();
    } else {
        co_return co_await body();
    }
}

// The authentication step of the main client. Each stage handles one request at a time,
// so requests queue behind one that waits for a refresh or an exclusive section.
class AuthInterceptor final : public http::QueuedInterceptor {
public:
    AuthInterceptor(std::shared_ptr<TokenStore> store, std::shared_ptr<TokenRefresher> refresher,
                    std::shared_ptr<http::HttpClient> raw, bool passive, Clock clock);

    // False exactly when the request's "kx_auth" flag is false.
    static bool wantsAuth(const http::RequestOptions& request);
    // Whether the service reported, on a 401 or 403 answer, a code the session acts on.
    static std::optional<QString> tokenCodeOf(const http::HttpFailure& failure);

protected:
    QCoro::Task<http::RequestStep> handleRequest(http::RequestOptions request) override;
    QCoro::Task<http::ResponseStep> handleResponse(http::HttpResponse response) override;
    QCoro::Task<http::ErrorStep> handleError(http::HttpFailure failure) override;

private:
    QCoro::Task<http::ErrorStep> onFailure(http::HttpFailure failure);
    QCoro::Task<http::ErrorStep> resendAfterExpiry(http::HttpFailure failure);
    // Ends the count of a request that was counted as authorised in flight.
    void finished(http::RequestOptions& request);

    std::shared_ptr<TokenStore> m_store;
    std::shared_ptr<TokenRefresher> m_refresher;
    std::shared_ptr<http::HttpClient> m_raw;
    bool m_passive;
    Clock m_clock;
};

// Forgets the pair holding `accessToken` for a session code ("SESSION_REVOKED" and
// "UNAUTHORIZED": revoked; "ACCOUNT_LOCKED": locked); other codes change nothing. A key
// store that fails to delete does not hide the service's answer.
QCoro::Task<void> forgetForCode(std::shared_ptr<TokenStore> store, QString code, QString accessToken);

}  // namespace kx
