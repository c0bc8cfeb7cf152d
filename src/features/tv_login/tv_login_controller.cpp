/*
 * Runs sign-in as a repeating round: request a code, publish it, poll on a timer, then either
 * renew the code or pass the approval to the adopter. requestCode is the one way into a new round:
 * it cancels the timers, drops the ticket and moves the generation on before it asks. Answers
 * return through codeArrived, codeFailed, pollPending and pollFailed, which stop when their round
 * is over, the controller is disposed or an approval is being adopted. The shared members have no
 * lock, so calls, timers and answers must run on one thread.
 */
#include "features/tv_login/tv_login_controller.h"

#include "features/tv_login/tv_code_api.h"
#include "features/tv_login/tv_scheduler.h"
#include "features/tv_login/tv_session_adopter.h"
#include "platform/async/spawn.h"

#include <QLoggingCategory>

#include <algorithm>

namespace kx {

namespace {

Q_LOGGING_CATEGORY(lcTvLogin, "kx.tv.login")

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds tvLoginMaxLifetime = 600s;
constexpr std::chrono::milliseconds tvLoginTrustedExpiry = 660s;

const QString tvLoginCodeUsedNotice = QStringLiteral("Mã vừa rồi đã được dùng. TV đã đổi mã mới, hãy quét lại.");
const QString tvLoginAdoptFailedNotice = QStringLiteral("Chưa đăng nhập được trên TV. TV đã đổi mã mới, hãy thử lại.");

// Any failure as the service error the TV shows; other errors get `message`.
ApiException tvLoginErrorOf(std::exception_ptr failure, const QString& message) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error;
    } catch (...) {
        return ApiException(QStringLiteral("BAD_RESPONSE"), message);
    }
}

// An error without a status counts as 0 here, so it passes only as a network error.
bool tvLoginServerOrNetwork(const ApiException& error) {
    return error.isNetwork() || error.statusCode().value_or(0) >= 500;
}

}  // namespace

// Measured on the clock that `now` comes from. With 480 s left the result is 480 s, and 630 s is
// cut to 600 s. An expiry already past gives 600 s too, so a TV clock that runs ahead does not
// renew its codes without pause.
std::chrono::milliseconds tvCodeLifetime(const std::optional<QDateTime>& expiry, const QDateTime& now) {
    if (!expiry)
        return tvLoginMaxLifetime;
    const std::chrono::milliseconds left(now.msecsTo(*expiry));
    if (left > 0ms && left <= tvLoginTrustedExpiry)
        return std::min(left, tvLoginMaxLifetime);
    return tvLoginMaxLifetime;
}

TvLoginController::TvLoginController(std::shared_ptr<TvCodeApi> api, std::shared_ptr<TvSessionAdopter> adopter,
                                     std::shared_ptr<TvScheduler> scheduler, OnSignedIn onSignedIn, QObject* parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_adopter(std::move(adopter)),
      m_scheduler(scheduler ? std::move(scheduler) : std::shared_ptr<TvScheduler>(RealTvScheduler::shared())),
      m_onSignedIn(std::move(onSignedIn)) {}

// Defined here because the header only forward-declares the types behind the unique_ptr members,
// and deleting them needs the full types.
TvLoginController::~TvLoginController() = default;

void TvLoginController::start() {
    if (m_started)
        return;
    m_started = true;
    requestCode(std::nullopt);
}

// May be called repeatedly, but requestCode ignores it after disposal or during an adoption. The
// count of failed requests is kept, so a manual retry that fails still lengthens the next
// automatic wait.
void TvLoginController::retry() {
    requestCode(std::nullopt);
}

std::chrono::milliseconds TvLoginController::remaining() const {
    if (!m_state.expiresAt)
        return 0ms;
    return std::chrono::milliseconds(m_scheduler->now().msecsTo(*m_state.expiresAt));
}

// Requests in flight are not stopped. Their answers find m_disposed set and end there, apart from
// an approval, which accept still hands to the adopter.
void TvLoginController::dispose() {
    m_disposed = true;
    cancelTasks();
    disconnect(this, &TvLoginController::changed, nullptr, nullptr);
}

// A rate limit waits as long as the service asks, within 5 to 600 s, or 60 s when it names no
// time. Network errors, server errors and TRY_AGAIN wait 5, 10, 20, 40 and then 60 s, the fifth
// step being 80 s before the cap. No value means waiting will not help, and the error stays until
// retry().
std::optional<std::chrono::milliseconds> TvLoginController::createRetryDelay(const ApiException& error, int failures) {
    if (error.code() == QLatin1String("RATE_LIMITED"))
        return std::chrono::seconds(std::clamp<qint64>(error.retryAfterSec().value_or(60), 5, 600));
    if (tvLoginServerOrNetwork(error) || error.code() == QLatin1String("TRY_AGAIN")) {
        const int m = std::clamp(failures, 1, 5);
        return std::min<std::chrono::milliseconds>(5s * (1 << (m - 1)), 60s);
    }
    return std::nullopt;
}

// Unlike createRetryDelay this gives a delay for every error, so polling goes on while the code
// lives. An interval of 4 s grows to 8 and 16 s, then 30 s, as 32 s is over the cap. A rate limit
// without a positive wait uses the same steps.
std::chrono::milliseconds TvLoginController::pollRetryDelay(const ApiException& error, std::chrono::milliseconds interval,
                                                            int failures) {
    if (error.code() == QLatin1String("RATE_LIMITED") && error.retryAfterSec().value_or(0) > 0)
        return std::chrono::seconds(std::clamp<qint64>(*error.retryAfterSec(), 1, 60));
    const int m = std::clamp(failures, 1, 4);
    return std::min<std::chrono::milliseconds>(interval * (1 << (m - 1)), 30s);
}

// The state is stored even after disposal, since adopted() builds on it; only the signal is held
// back.
void TvLoginController::publish(TvLoginState state) {
    m_state = std::move(state);
    if (!m_disposed)
        emit changed();
}

void TvLoginController::cancelTasks() {
    m_pollTask.reset();
    m_expiryTask.reset();
    m_retryTask.reset();
}

// Refused during an adoption, so that neither a timer nor retry() can replace a session that is
// about to arrive. The notice goes into the loading state and again into the waiting state, so it
// stays visible when the new code appears.
void TvLoginController::requestCode(std::optional<QString> notice) {
    if (m_disposed || m_accepting)
        return;
    cancelTasks();
    m_ticket.reset();
    m_pollFailures = 0;
    const int generation = ++m_generation;
    TvLoginState loading;
    loading.notice = notice;
    publish(std::move(loading));

    // The answer can come after the controller is destroyed, hence the QPointer. Timer callbacks
    // capture plain `this` because the controller owns their tasks.
    QPointer<TvLoginController> self(this);
    kx::spawn(
        m_api->create(),
        [self, generation, notice](TvCodeTicket ticket) {
            if (self)
                self->codeArrived(generation, ticket, notice);
        },
        [self, generation](std::exception_ptr failure) {
            if (self)
                self->codeFailed(generation, tvLoginErrorOf(failure, QStringLiteral("Không lấy được mã đăng nhập.")));
        });
}

void TvLoginController::codeArrived(int generation, const TvCodeTicket& ticket, const std::optional<QString>& notice) {
    if (generation != m_generation || m_disposed || m_accepting)
        return;
    m_createFailures = 0;
    m_ticket = std::make_unique<TvCodeTicket>(ticket);
    const QDateTime now = m_scheduler->now();
    const std::chrono::milliseconds lifetime = tvCodeLifetime(ticket.expiresAt, now);
    TvLoginState waiting;
    waiting.phase = TvLoginPhase::waiting;
    waiting.code = ticket.code;
    // The shown expiry and the renewal timer use the same lifetime, so the countdown reaches zero
    // when the code is replaced, whatever expiry the service sent.
    waiting.expiresAt = now.addMSecs(lifetime.count());
    waiting.notice = notice;
    publish(std::move(waiting));
    m_expiryTask = m_scheduler->after(lifetime, [this, generation] {
        if (generation == m_generation)
            requestCode(std::nullopt);
    });
    schedulePoll(ticket.pollInterval);
}

void TvLoginController::codeFailed(int generation, const ApiException& error) {
    if (generation != m_generation || m_disposed || m_accepting)
        return;
    // Only an arriving code sets this back to zero, so the waits keep growing over successive
    // failed rounds.
    ++m_createFailures;
    qCInfo(lcTvLogin) << "no sign-in code:" << error.code() << error.statusCode().value_or(0);
    TvLoginState failed;
    failed.phase = TvLoginPhase::error;
    failed.error = error;
    publish(std::move(failed));
    if (const std::optional<std::chrono::milliseconds> delay = createRetryDelay(error, m_createFailures)) {
        m_retryTask = m_scheduler->after(*delay, [this, generation] {
            if (generation == m_generation)
                requestCode(std::nullopt);
        });
    }
}

void TvLoginController::schedulePoll(std::chrono::milliseconds delay) {
    m_pollTask.reset();
    const int generation = m_generation;
    m_pollTask = m_scheduler->after(delay, [this, generation] {
        if (generation == m_generation)
            poll();
    });
}

void TvLoginController::poll() {
    if (!m_ticket || m_disposed || m_accepting)
        return;
    if (m_polling) {
        // One poll in flight at a time; look again after the usual interval.
        schedulePoll(m_ticket->pollInterval);
        return;
    }
    // The flag belongs to the controller, not to a generation. After a renewal the old code's poll
    // may still be in flight, and the new code's first poll then waits for that answer.
    m_polling = true;
    const int generation = m_generation;
    QPointer<TvLoginController> self(this);
    // The answer handler holds its own reference to the adopter, so an approval can be adopted
    // even when the controller is gone.
    std::shared_ptr<TvSessionAdopter> adopter = m_adopter;
    kx::spawn(
        m_api->poll(*m_ticket),
        [self, generation, adopter](TvPollResult result) {
            // Cleared before the generation is checked. If a stale answer left it set, poll()
            // would only reschedule itself from then on.
            if (self)
                self->m_polling = false;
            if (const TvPollApproved* approved = std::get_if<TvPollApproved>(&result)) {
                // Never thrown away: not even after a renewal or the page's closing.
                accept(self, adopter, approved->answer);
                return;
            }
            if (self)
                self->pollPending(generation);
        },
        [self, generation](std::exception_ptr failure) {
            if (!self)
                return;
            self->m_polling = false;
            self->pollFailed(generation, tvLoginErrorOf(failure, QStringLiteral("Phản hồi không hợp lệ.")));
        });
}

void TvLoginController::pollPending(int generation) {
    if (generation != m_generation || m_disposed || m_accepting || !m_ticket)
        return;
    m_pollFailures = 0;
    // Published only when the flag changes, so an ordinary pending poll does not notify the
    // listeners.
    if (m_state.reconnecting) {
        TvLoginState next = m_state;
        next.reconnecting = false;
        publish(std::move(next));
    }
    schedulePoll(m_ticket->pollInterval);
}

void TvLoginController::pollFailed(int generation, const ApiException& error) {
    if (generation != m_generation || m_disposed || m_accepting || !m_ticket)
        return;
    const QString& code = error.code();
    // These codes mean the ticket is finished, so a new round starts at once instead of another
    // poll. Expired or unknown codes are replaced without a notice; the two cases below tell the
    // viewer why the code changed.
    if (code == QLatin1String("CODE_EXPIRED") || code == QLatin1String("CODE_NOT_FOUND")) {
        requestCode(std::nullopt);
        return;
    }
    if (code == QLatin1String("CODE_USED")) {
        requestCode(tvLoginCodeUsedNotice);
        return;
    }
    if (code == QLatin1String("ACCOUNT_LOCKED")) {
        requestCode(error.message().isEmpty() ? QStringLiteral("Tài khoản đã bị khóa") : error.message());
        return;
    }
    ++m_pollFailures;
    // Other errors are polled again as well, but do not show as a lost connection.
    const bool reconnecting = tvLoginServerOrNetwork(error) || code == QLatin1String("RATE_LIMITED");
    if (reconnecting != m_state.reconnecting) {
        TvLoginState next = m_state;
        next.reconnecting = reconnecting;
        publish(std::move(next));
    }
    schedulePoll(pollRetryDelay(error, m_ticket->pollInterval, m_pollFailures));
}

// Static so that it works with a null controller: the session is then adopted and no one is
// notified. With a controller, m_accepting lets only the first approval through.
void TvLoginController::accept(QPointer<TvLoginController> controller, std::shared_ptr<TvSessionAdopter> adopter,
                               QJsonObject approved) {
    if (controller) {
        if (controller->m_accepting)
            return;  // the first approval is being adopted
        controller->m_accepting = true;
        controller->cancelTasks();
        controller->m_ticket.reset();
        // Moving the generation on turns away code answers and timers that still belong to the
        // round before the approval.
        ++controller->m_generation;
        TvLoginState signingIn;
        signingIn.phase = TvLoginPhase::signingIn;
        // The code and expiry are carried over so the page does not lose them while signing in.
        signingIn.code = controller->m_state.code;
        signingIn.expiresAt = controller->m_state.expiresAt;
        controller->publish(std::move(signingIn));
    }
    kx::spawn(
        (*adopter)(std::move(approved)),
        [controller](SignedIn state) {
            if (controller)
                controller->adopted(state);
        },
        [controller](std::exception_ptr failure) {
            qCWarning(lcTvLogin) << "the approved session could not be adopted:"
                                 << tvLoginErrorOf(failure, QString()).code();
            if (controller)
                controller->adoptionFailed();
        });
}

// m_accepting stays set after success, so no later retry or answer can start a new round over the
// finished sign-in.
void TvLoginController::adopted(const SignedIn& state) {
    TvLoginState done = m_state;
    done.phase = TvLoginPhase::done;
    publish(std::move(done));
    if (m_disposed || !m_onSignedIn)
        return;
    try {
        m_onSignedIn(state);
    } catch (const std::exception& error) {
        // Signed in all the same; only leaving the page failed.
        qCWarning(lcTvLogin) << "leaving the TV sign-in page failed:" << error.what();
    }
}

void TvLoginController::adoptionFailed() {
    // Must be cleared first, because requestCode returns early while it is set.
    m_accepting = false;
    if (m_disposed)
        return;
    requestCode(tvLoginAdoptFailedNotice);
}

}  // namespace kx
