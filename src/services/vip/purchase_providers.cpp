/*
 * Connects the purchase screens to their surroundings through providers, so that each dependency
 * can be replaced on its own. The polling clock is derived from the scheduler, and the purchase
 * and shop switches from the loaded configuration. PendingPaymentNotifier holds the one mutable
 * state, the order just created, and guards it with a generation counter and a live flag because
 * creating an order suspends. Checkout goes through openCheckoutUrl, which takes the opener and
 * the allowed hosts as arguments.
 */
#include "services/vip/purchase_providers.h"

#include "build_settings.h"
#include "core/config/config_features_provider.h"
#include "core/session/signed_in_user_id.h"
#include "data/repositories/account_providers.h"
#include "services/session/session_controller.h"
#include "platform/files/portal_save_file_dialog.h"
#include "ui/app_save_file_dialog.h"

namespace kx {

using namespace std::chrono_literals;

const Provider<std::shared_ptr<TvScheduler>> paymentSchedulerProvider("paymentSchedulerProvider", [](Ref&) {
    return std::shared_ptr<TvScheduler>(RealTvScheduler::shared());
});

const Provider<PaymentClock> paymentClockProvider("paymentClockProvider", [](Ref& ref) {
    // Taking the time from the watched scheduler keeps the clock and the timers on the same time,
    // also when a test replaces the scheduler. The closure shares ownership of it.
    std::shared_ptr<TvScheduler> scheduler = ref.watch(paymentSchedulerProvider);
    return PaymentClock([scheduler] { return scheduler->now(); });
});

const Provider<std::chrono::milliseconds> paymentPollIntervalProvider("paymentPollIntervalProvider",
                                                                       [](Ref&) { return std::chrono::milliseconds(3s); });

const Provider<VipRefresher> vipRefresherProvider("vipRefresherProvider", [](Ref& ref) {
    // The closure keeps the container, not the Ref, and looks the session controller up on each
    // call. The container must therefore outlive every copy of the refresher.
    ProviderContainer* container = &ref.container();
    return VipRefresher([container](std::optional<VipStatus> fresh) {
        return container->notifier(sessionControllerProvider).refreshVip(std::move(fresh));
    });
});

const Provider<std::optional<PurchaseBlock>> purchaseBlockProvider(
    "purchaseBlockProvider", [](Ref& ref) -> std::optional<PurchaseBlock> {
        const std::optional<ConfigFeatures> features = ref.watch(configFeaturesProvider);
        // A configuration that is not loaded counts as switched off, so purchase stays refused
        // until the switch is known to be on.
        if (!features || !features->payments)
            return PurchaseBlock::flagOff;
        return std::nullopt;
    });

const Provider<bool> shopEnabledProvider("shopEnabledProvider", [](Ref& ref) {
    const std::optional<ConfigFeatures> features = ref.watch(configFeaturesProvider);
    return features && features->shop;
});

// A create() still waiting holds its own copy of this flag and learns from it that the notifier is
// gone.
PendingPaymentNotifier::~PendingPaymentNotifier() {
    *m_live = false;
}

std::optional<PendingPayment> PendingPaymentNotifier::build(Ref& ref) {
    ref.watch(signedInUserIdProvider);
    // Raising the count marks every order request still under way as belonging to an earlier
    // build, so its answer will not overwrite the fresh empty state.
    ++*m_generation;
    return std::nullopt;
}

QCoro::Task<PaymentCreateResult> PendingPaymentNotifier::create(int months, std::optional<qint64> linhthach) {
    std::shared_ptr<PaymentRepository> repository = ref().read(paymentRepositoryProvider);
    // Both pointers are copied into the coroutine before it suspends. After the await the notifier
    // may be destroyed, so only these copies may be read until the check below has passed; m_live
    // itself could already be gone.
    const std::shared_ptr<bool> live = m_live;
    const std::shared_ptr<quint64> generation = m_generation;
    const quint64 startedIn = *generation;
    QCoro::Task<PaymentCreateResult> creating = repository->create(months);
    PaymentCreateResult order = co_await std::move(creating);
    // The user changed (or the app is closing) meanwhile: the order is not theirs to keep.
    if (!*live || *generation != startedIn)
        co_return order;
    // With 6 months and 500 pending, a new 6-month order without an amount keeps the 500, while a
    // 12-month order gets none. The months compared are those of the returned order, and an amount
    // passed in takes precedence.
    if (!linhthach && state() && state()->order.months == order.months)
        linhthach = state()->linhthach;
    setState(PendingPayment{order, linhthach});
    co_return order;
}

void PendingPaymentNotifier::clear() {
    setState(std::nullopt);
}

const NotifierProvider<PendingPaymentNotifier> pendingPaymentProvider("pendingPaymentProvider");

const FutureProvider<std::optional<bool>> device4kCheckProvider(
    "device4kCheckProvider", [](Ref&) -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; },
    ProviderLifetime::autoDispose);

const FutureProvider<VipSnapshot> buyVipStatusProvider(
    "buyVipStatusProvider",
    [](Ref& ref) -> QCoro::Task<VipSnapshot> {
        // Ties the answer to the user: a change of account fetches the status again.
        ref.watch(signedInUserIdProvider);
        std::shared_ptr<VipRepository> repository = ref.watch(vipRepositoryProvider);
        QCoro::Task<VipSnapshot> fetching = repository->status();
        co_return co_await std::move(fetching);
    },
    ProviderLifetime::autoDispose);

const Provider<UrlLauncher> externalUrlOpenerProvider("externalUrlOpenerProvider",
                                                      [](Ref&) { return UrlLauncher(&launchExternalApp); });

// A blank domain gives an empty list, not a list holding an empty host, so a reader can test for a
// missing gateway with isEmpty().
QStringList paymentGatewayHosts() {
    const QString domain = QString::fromUtf8(build::paymentGatewayDomain).trimmed();
    return domain.isEmpty() ? QStringList() : QStringList{domain};
}

const Provider<QStringList> paymentGatewayHostsProvider("paymentGatewayHostsProvider",
                                                       [](Ref&) { return paymentGatewayHosts(); });

// The parameters are taken by value because the coroutine may suspend after the caller's own
// strings are gone.
QCoro::Task<bool> openCheckoutUrl(QString address, UrlLauncher opener, QStringList allowedHosts) {
    try {
        // Both the call and the await stand inside the try, since an exception from the task
        // surfaces only when it is awaited.
        QCoro::Task<bool> opening = safeLaunchHttps(std::move(address), std::move(allowedHosts), std::move(opener));
        co_return co_await std::move(opening);
    } catch (...) {
        co_return false;
    }
}

const Provider<QrImageSaver> qrImageSaverProvider("qrImageSaverProvider", [](Ref&) {
    // The desktop's own dialog through its portal, else the app's.
    return makeQrImageSaver(std::make_shared<PortalSaveFileDialog>(std::make_shared<AppSaveFileDialog>()));
});

}  // namespace kx
