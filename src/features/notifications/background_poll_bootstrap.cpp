/*
 * Ties the background notification poll to the signed-in user. Its init registers the poll's
 * cancel function as a clean-up hook and then listens to the session, registering the poll when a
 * user id differs from the last one seen. The provider creates the object, calls init and arranges
 * for dispose.
 */
#include "features/notifications/background_poll_bootstrap.h"

#include "core/notify/background_poll.h"
#include "services/session/session_controller.h"
#include "services/session/user_data_cleanup.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"

namespace kx {

namespace {

// Counts constructions and is not lowered on destruction.
int s_backgroundPollCreated = 0;

const QString backgroundPollCleanupKey = QStringLiteral("notifications-background-poll");

}  // namespace

BackgroundPollBootstrap::BackgroundPollBootstrap(ProviderContainer& container) : m_container(&container) {
    ++s_backgroundPollCreated;
}

// Defined where ProviderSubscription is a complete type, which the unique_ptr member needs.
BackgroundPollBootstrap::~BackgroundPollBootstrap() = default;

int BackgroundPollBootstrap::created() {
    return s_backgroundPollCreated;
}

void BackgroundPollBootstrap::init() {
    ProviderContainer& container = *m_container;
    // The listener holds a weak pointer because this object owns the subscription; a strong one
    // would form a cycle. It needs a shared_ptr owner already in place, so init can't be called
    // from the constructor.
    std::weak_ptr<BackgroundPollBootstrap> weak = weak_from_this();
    try {
        const BackgroundPollScheduler scheduler = container.read(backgroundPollSchedulerProvider);
        const std::shared_ptr<UserDataCleanup> cleanup = container.read(userDataCleanupProvider);
        // The cancel hook goes in before the listener, so it is in place before this object
        // registers a poll.
        cleanup->registerHook(backgroundPollCleanupKey, scheduler.cancelBackgroundPoll);
        m_cleanup = cleanup;
        m_userSubscription = std::make_unique<ProviderSubscription>(container.listen(
            signedInProvider,
            [weak, scheduler](const std::optional<SignedIn>& session) {
                const std::shared_ptr<BackgroundPollBootstrap> self = weak.lock();
                if (!self || self->m_disposed || !session)
                    return;
                if (session->user.id == self->m_lastUserId)
                    return;
                self->m_lastUserId = session->user.id;
                spawnDetached(scheduler.registerBackgroundPoll());
            },
            true));
    } catch (...) {
        // without the background poll the app runs on
    }
}

// The flag stops a callback that still gets through. The clean-up is held weakly, so a failed init
// or a clean-up already gone simply skips the unregistering.
void BackgroundPollBootstrap::dispose() {
    m_disposed = true;
    m_userSubscription.reset();
    if (const std::shared_ptr<UserDataCleanup> cleanup = m_cleanup.lock())
        cleanup->unregisterHook(backgroundPollCleanupKey);
}

const Provider<std::shared_ptr<BackgroundPollBootstrap>> backgroundPollBootstrapProvider(
    "backgroundPollBootstrapProvider", [](Ref& ref) {
        auto bootstrap = std::make_shared<BackgroundPollBootstrap>(ref.container());
        bootstrap->init();
        // The captured pointer keeps the bootstrap alive until its provider is disposed.
        ref.onDispose([bootstrap] { bootstrap->dispose(); });
        return bootstrap;
    });

}  // namespace kx
