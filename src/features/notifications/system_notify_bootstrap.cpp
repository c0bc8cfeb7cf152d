/*
 * Starts the platform's notifier, routes clicks on system notifications and asks for the
 * notification permission when a user signs in. The provider at the end builds the object and
 * calls init, which launches the start as a shared task and only then follows the session;
 * onUserId waits for that task before asking. The callbacks hold weak pointers, so they do not
 * keep the object alive. Exceptions thrown during the setup are caught here, so that the app can
 * go on without system notifications.
 */
#include "features/notifications/system_notify_bootstrap.h"

#include "core/notify/live_system_notifier.h"
#include "core/notify/system_notification_permission.h"
#include "data/db/app_database.h"
#include "services/session/session_controller.h"
#include "platform/async/shared_task.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"
#include "ui/nav/app_router.h"

namespace kx {

namespace {

// Only goes up: it counts constructions, not living objects.
int s_systemNotifyCreated = 0;

// Starts the notifier, then routes a click that launched the app; never fails.
QCoro::Task<bool> startSystemNotifier(std::shared_ptr<SystemNotifierPlatform> notifier,
                                      SystemNotifierPlatform::TapHandler onTap, std::function<Router*()> router) {
    try {
        QCoro::Task<> starting = notifier->init(std::move(onTap));
        co_await std::move(starting);
        // Read only after init has completed; without a payload nothing is opened.
        QCoro::Task<std::optional<QString>> reading = notifier->launchPayload();
        const std::optional<QString> payload = co_await std::move(reading);
        if (payload)
            openFromSystemNotification(router(), *payload);
    } catch (...) {
    }
    // Also reached after a failure, so whoever awaits the shared task goes on instead of getting
    // an exception.
    co_return true;
}

}  // namespace

SystemNotifyBootstrap::SystemNotifyBootstrap(ProviderContainer& container) : m_container(&container) {
    ++s_systemNotifyCreated;
}

SystemNotifyBootstrap::~SystemNotifyBootstrap() = default;

int SystemNotifyBootstrap::created() {
    return s_systemNotifyCreated;
}

void SystemNotifyBootstrap::init() {
    ProviderContainer& container = *m_container;
    try {
        // Where notifications are unsupported nothing is started or followed, so onUserId is not
        // called either.
        if (!container.read(systemNotificationsSupportedProvider))
            return;
        // Weak, because the click handler is handed to the notifier and may outlive this object.
        std::weak_ptr<SystemNotifyBootstrap> weak = weak_from_this();
        // The router of the moment of the click, not of the start.
        auto router = [weak]() -> Router* {
            const std::shared_ptr<SystemNotifyBootstrap> self = weak.lock();
            // Null once disposed or destroyed, so a late click does not read the container.
            return self && !self->m_disposed ? self->m_container->read(routerProvider) : nullptr;
        };
        auto onTap = [router](const QString& payload) { openFromSystemNotification(router(), payload); };
        // Has to be set before the session is followed, because onUserId hands this task to a
        // coroutine that awaits it.
        m_start = std::make_shared<SharedTask<bool>>(
            startSystemNotifier(container.read(systemNotifierPlatformProvider), onTap, router));
        m_userSubscription = std::make_unique<ProviderSubscription>(container.listen(
            signedInProvider,
            [weak](const std::optional<SignedIn>& session) {
                if (const std::shared_ptr<SystemNotifyBootstrap> self = weak.lock())
                    self->onUserId(session ? std::optional<QString>(session->user.id) : std::nullopt);
            },
            true));
        // Keeps the live notifier built for as long as this lives.
        m_liveSubscription =
            std::make_unique<ProviderSubscription>(container.listen(liveSystemNotifyProvider, [](bool) {}));
    } catch (...) {
        // without system notifications the app runs on
    }
}

// Asks once per change of user. For the sequence A, none, A, B it asks for A and for B: signing
// out keeps A as the last id, so its return counts as a repeat.
void SystemNotifyBootstrap::onUserId(const std::optional<QString>& userId) {
    if (m_disposed || !userId || userId == m_lastUserId) {
        if (userId)
            m_lastUserId = userId;
        return;
    }
    m_lastUserId = userId;
    try {
        const std::shared_ptr<SharedTask<bool>> start = m_start;
        const std::shared_ptr<AppDatabase> db = m_container->read(appDatabaseProvider);
        const std::shared_ptr<SystemNotifierPlatform> notifier = m_container->read(systemNotifierPlatformProvider);
        // The shared pointers are parameters, not captures: parameters are kept in the coroutine's
        // frame, while the lambda object is gone after this statement. The task can therefore
        // finish even if this object is destroyed meanwhile.
        spawnDetached([](std::shared_ptr<SharedTask<bool>> start, std::shared_ptr<AppDatabase> db,
                         std::shared_ptr<SystemNotifierPlatform> notifier) -> QCoro::Task<bool> {
            co_await start->result();
            QCoro::Task<bool> asking = askSystemNotificationPermissionOnce(db, notifier, true);
            co_return co_await std::move(asking);
        }(start, db, notifier));
    } catch (...) {
    }
}

void SystemNotifyBootstrap::dispose() {
    // Raised before the subscriptions go, so a callback arriving meanwhile already sees it. The
    // click handler stays with the notifier, and the flag is what makes its router null.
    m_disposed = true;
    m_userSubscription.reset();
    m_liveSubscription.reset();
}

const Provider<std::shared_ptr<SystemNotifyBootstrap>> systemNotifyBootstrapProvider(
    "systemNotifyBootstrapProvider", [](Ref& ref) {
        auto bootstrap = std::make_shared<SystemNotifyBootstrap>(ref.container());
        // Separate from the constructor because weak_from_this works only once a shared_ptr owns
        // the object.
        bootstrap->init();
        ref.onDispose([bootstrap] { bootstrap->dispose(); });
        return bootstrap;
    });

}  // namespace kx
