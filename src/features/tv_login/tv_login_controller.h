// The TV's sign-in by code: asks for a code, shows it until it runs out, polls it until
// a signed-in device approves it, and adopts the approved session. Failures retry on
// their own where waiting helps (rate limits, network and server errors).
//
// One generation counter keeps stale work apart: every code request and every acceptance
// moves it on, and every timer and every answer (except an approval, which is never
// thrown away) checks it before acting. At most one poll is in flight, and an approval
// is adopted once. A disposed controller notifies nobody.
#pragma once

#include "core/network/api_exception.h"
#include "services/session/session_state.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

class TvCodeApi;
class TvScheduler;
class TvSessionAdopter;
class TvTask;
struct TvCodeTicket;

enum class TvLoginPhase { loading, waiting, error, signingIn, done };

struct TvLoginState {
    TvLoginPhase phase = TvLoginPhase::loading;
    std::optional<QString> code;
    std::optional<QDateTime> expiresAt;  // local time the TV renews its code
    bool reconnecting = false;           // polls fail for network, server or rate-limit reasons
    std::optional<ApiException> error;   // what stopped code creation
    std::optional<QString> notice;       // why the code just changed
};

// How long the TV shows a code: the time left until its expiry when that is within 11
// minutes, at most 10 minutes; 10 minutes without an expiry or with one it cannot trust.
std::chrono::milliseconds tvCodeLifetime(const std::optional<QDateTime>& expiry, const QDateTime& now);

class TvLoginController : public QObject {
    Q_OBJECT

public:
    using OnSignedIn = std::function<void(const SignedIn&)>;

    // `scheduler`: the shared real one when none.
    TvLoginController(std::shared_ptr<TvCodeApi> api, std::shared_ptr<TvSessionAdopter> adopter,
                      std::shared_ptr<TvScheduler> scheduler = nullptr, OnSignedIn onSignedIn = {},
                      QObject* parent = nullptr);
    ~TvLoginController() override;

    const TvLoginState& state() const { return m_state; }
    bool isDisposed() const { return m_disposed; }

    // Requests the first code; later calls do nothing.
    void start();
    // Requests a new code at once (the error screen's "Thử lại").
    void retry();
    // Until the code renews; zero without one, negative once passed.
    std::chrono::milliseconds remaining() const;
    // Cancels all timers and lets the listeners go; an approval already on its way is
    // still adopted.
    void dispose();

    static std::optional<std::chrono::milliseconds> createRetryDelay(const ApiException& error, int failures);
    static std::chrono::milliseconds pollRetryDelay(const ApiException& error, std::chrono::milliseconds interval,
                                                    int failures);

signals:
    void changed();

private:
    void publish(TvLoginState state);
    void cancelTasks();
    void requestCode(std::optional<QString> notice);
    void codeArrived(int generation, const TvCodeTicket& ticket, const std::optional<QString>& notice);
    void codeFailed(int generation, const ApiException& error);
    void schedulePoll(std::chrono::milliseconds delay);
    void poll();
    void pollPending(int generation);
    void pollFailed(int generation, const ApiException& error);
    // Adopts the approved session: by the controller while it exists, else on its own.
    static void accept(QPointer<TvLoginController> controller, std::shared_ptr<TvSessionAdopter> adopter,
                       QJsonObject approved);
    void adopted(const SignedIn& state);
    void adoptionFailed();

    std::shared_ptr<TvCodeApi> m_api;
    std::shared_ptr<TvSessionAdopter> m_adopter;
    std::shared_ptr<TvScheduler> m_scheduler;
    OnSignedIn m_onSignedIn;
    TvLoginState m_state;
    std::unique_ptr<TvCodeTicket> m_ticket;
    std::unique_ptr<TvTask> m_pollTask;
    std::unique_ptr<TvTask> m_expiryTask;
    std::unique_ptr<TvTask> m_retryTask;
    int m_generation = 0;
    bool m_started = false;
    bool m_polling = false;
    bool m_accepting = false;
    bool m_disposed = false;
    int m_pollFailures = 0;
    int m_createFailures = 0;
};

}  // namespace kx
