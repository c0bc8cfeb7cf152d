// What the VIP purchase screens reach the service, the configuration, the session, the
// clock, link opening and the file system through, and the one piece of purchase state
// that outlives a screen: the order just created, kept in memory only.
#pragma once

#include "core/links/safe_links.h"
#include "data/models/payment.h"
#include "data/models/vip.h"
#include "platform/async/tv_scheduler.h"
#include "services/vip/qr_image.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kx {

// Why in-app purchase is refused; none means it is allowed.
enum class PurchaseBlock { flagOff };

// The order the user has just created, with the stones the purchase brings.
struct PendingPayment {
    PaymentCreateResult order;
    std::optional<qint64> linhthach;

    friend bool operator==(const PendingPayment&, const PendingPayment&) = default;
};

using PaymentClock = std::function<QDateTime()>;
// Takes an optional fresh VIP state and answers the session's VIP state afterwards.
using VipRefresher = std::function<QCoro::Task<std::optional<VipStatus>>(std::optional<VipStatus> fresh)>;

// The clock and timers of payment polling; tests put a fake scheduler here.
extern const Provider<std::shared_ptr<TvScheduler>> paymentSchedulerProvider;
// The current time of paymentSchedulerProvider.
extern const Provider<PaymentClock> paymentClockProvider;
// How often an order's status is asked for while it waits: 3 s.
extern const Provider<std::chrono::milliseconds> paymentPollIntervalProvider;
// The session controller's refreshVip.
extern const Provider<VipRefresher> vipRefresherProvider;
// flagOff while no configuration is loaded or its payments switch is off.
extern const Provider<std::optional<PurchaseBlock>> purchaseBlockProvider;
// The configuration's shop switch; false while none is loaded.
extern const Provider<bool> shopEnabledProvider;

class PendingPaymentNotifier : public Notifier<std::optional<PendingPayment>> {
public:
    ~PendingPaymentNotifier() override;

    // None, again whenever the signed-in user changes.
    std::optional<PendingPayment> build(Ref& ref) override;

    // Creates an order for 1, 6 or 12 months and keeps it as the pending payment. Without
    // `linhthach` the previous pending payment's is kept when it was for the same months.
    // Errors reach the caller and change nothing.
    QCoro::Task<PaymentCreateResult> create(int months, std::optional<qint64> linhthach = std::nullopt);
    void clear();

private:
    // Counts builds: an order created for the previous user is not kept.
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
    std::shared_ptr<bool> m_live = std::make_shared<bool>(true);
};

// Kept for the app's lifetime.
extern const NotifierProvider<PendingPaymentNotifier> pendingPaymentProvider;

// Whether this device plays the 4K streams; this build never knows (none).
extern const FutureProvider<std::optional<bool>> device4kCheckProvider;
// The VIP state and plans; fetched again when the user changes, dropped when unwatched.
extern const FutureProvider<VipSnapshot> buyVipStatusProvider;

// Opens an address in an outside application.
extern const Provider<UrlLauncher> externalUrlOpenerProvider;

// The hosts checkout pages may be on: the build's payment gateway domain (and with it
// its sub-domains), or none when the build names no gateway.
QStringList paymentGatewayHosts();
// The same, as the payment views read it: without a host they offer no checkout page.
extern const Provider<QStringList> paymentGatewayHostsProvider;

// Opens the checkout page only when it is a safe HTTPS address on the gateway and the
// opener succeeds. Never throws: every failure is false.
QCoro::Task<bool> openCheckoutUrl(QString address, UrlLauncher opener, QStringList allowedHosts);

// Saves an order's QR code as a PNG through the system's save dialog.
extern const Provider<QrImageSaver> qrImageSaverProvider;

}  // namespace kx
