/*
 * Ties the download queue to the signed-in user and the network. init() sets up the connections in
 * guarded steps, so one that fails is logged and the rest still run. A user arriving goes through
 * onUser(), which starts the engine once and then syncs; a returning network and syncNow() go
 * straight to sync(). The coroutines hold the object through a shared_ptr while they wait, and
 * check m_disposed after waiting before they read a provider again.
 */
#include "features/downloads/downloads_bootstrap.h"

#include "core/layout/form_factor.h"
#include "core/offline/download_queue.h"
#include "core/offline/network_kind.h"
#include "services/settings/app_settings.h"
#include "services/session/user_data_cleanup.h"
#include "services/downloads/download_queue_provider.h"
#include "services/downloads/download_service_bridge.h"
#include "services/downloads/downloads_service.h"
#include "features/downloads/downloads_settings.h"
#include "features/downloads/ios_background_downloads.h"
#include "platform/async/completion.h"
#include "platform/async/spawn.h"
#include "platform/provider/provider_container.h"

#include <QDebug>

namespace kx {

namespace {

int s_bootstrapsCreated = 0;

const QString downloadsCleanupKey = QStringLiteral("offline-downloads");

// An exception_ptr shows its message only when rethrown, so it is thrown and caught again here.
// The last catch takes types not derived from std::exception, so nothing escapes to the caller.
void logBootstrapFailure(const char* step, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning() << "downloads start-up:" << step << "failed:" << e.what();
    } catch (...) {
        qWarning() << "downloads start-up:" << step << "failed";
    }
}

}  // namespace

DownloadsBootstrap::DownloadsBootstrap(ProviderContainer& container) : m_container(&container) {
    ++s_bootstrapsCreated;
}

// Defined here because the header only forward-declares the types its unique_ptr members hold, and
// destroying those needs the complete types.
DownloadsBootstrap::~DownloadsBootstrap() = default;

int DownloadsBootstrap::created() {
    return s_bootstrapsCreated;
}

void DownloadsBootstrap::init() {
    ProviderContainer& container = *m_container;
    try {
        container.read(downloadServiceChannelProvider);
    } catch (...) {
        logBootstrapFailure("download service bridge", std::current_exception());
    }
    try {
        if (container.read(hostOsProvider) == HostOs::ios)
            container.read(iosBackgroundDownloadsProvider)->start();
    } catch (...) {
        logBootstrapFailure("background downloads", std::current_exception());
    }
    // The callbacks below hold a weak pointer, so they do not keep the bootstrap alive.
    // weak_from_this() gives an empty pointer unless a shared_ptr already owns the object, so
    // init() cannot move into the constructor.
    std::weak_ptr<DownloadsBootstrap> weak = weak_from_this();
    try {
        container.read(userDataCleanupProvider)->registerHook(downloadsCleanupKey, [weak]() -> QCoro::Task<> {
            // The hook can be called after dispose(), when the container must not be read; it then
            // returns a task that does nothing.
            const std::shared_ptr<DownloadsBootstrap> self = weak.lock();
            if (!self || self->m_disposed)
                return []() -> QCoro::Task<> { co_return; }();
            // Forgotten so that the same user signing in again is synced again, rather than taken
            // for already synced.
            self->m_lastSyncedUserId.reset();
            return self->m_container->read(downloadsServiceProvider)->lockForSignOut();
        });
    } catch (...) {
        logBootstrapFailure("sign-out clean-up", std::current_exception());
    }
    try {
        m_userSubscription = std::make_unique<ProviderSubscription>(container.listen(
            downloadsUserProvider,
            [weak](const std::optional<DownloadsUser>& user) {
                if (const std::shared_ptr<DownloadsBootstrap> self = weak.lock())
                    spawn(self->onUser(user), [] {}, [](std::exception_ptr e) { logBootstrapFailure("user", e); });
            },
            true));
    } catch (...) {
        logBootstrapFailure("download user", std::current_exception());
    }
    try {
        m_networkChanges = container.read(networkKindProvider)->changes();
        if (m_networkChanges) {
            // The changes object is also the connection's context, so the connection ends when
            // that object is destroyed.
            QObject::connect(m_networkChanges.get(), &NetworkKindChanges::changed, m_networkChanges.get(),
                             [weak](NetworkKind kind) {
                                 const std::shared_ptr<DownloadsBootstrap> self = weak.lock();
                                 if (self && kind != NetworkKind::none)
                                     self->onNetworkKindBack();
                             });
        }
    } catch (...) {
        logBootstrapFailure("network", std::current_exception());
    }
}

void DownloadsBootstrap::dispose() {
    // Set before anything is released, so that a coroutine resuming from now on sees it and stops
    // before reading a provider.
    m_disposed = true;
    if (m_networkChanges)
        m_networkChanges->cancel();
    m_networkChanges.reset();
    m_userSubscription.reset();
}

std::optional<DownloadsUser> DownloadsBootstrap::currentUser() const {
    if (m_disposed)
        return std::nullopt;
    return m_container->read(downloadsUserProvider);
}

void DownloadsBootstrap::onNetworkKindBack() {
    const std::optional<DownloadsUser> user = currentUser();
    if (!user || user->offline)
        return;
    // sync() skips a user equal to the last synced one; clearing the id makes it run again for the
    // same user after a network change.
    m_lastSyncedUserId.reset();
    spawn(sync(*user), [] {}, [](std::exception_ptr e) { logBootstrapFailure("sync", e); });
}

QCoro::Task<> DownloadsBootstrap::syncNow() {
    // A coroutine does not keep its object alive by itself; this reference does so until the task
    // ends.
    std::shared_ptr<DownloadsBootstrap> self = shared_from_this();
    const std::optional<DownloadsUser> user = currentUser();
    if (!user || user->offline)
        co_return;
    m_lastSyncedUserId.reset();
    QCoro::Task<> syncing = sync(*user);
    co_await std::move(syncing);
}

QCoro::Task<> DownloadsBootstrap::startEngine() {
    std::shared_ptr<DownloadsBootstrap> self = shared_from_this();
    ProviderContainer* container = m_container;
    QCoro::Task<AppSettings> loading = container->notifier(appSettingsProvider).loaded();
    const AppSettings settings = co_await std::move(loading);
    if (m_disposed)
        co_return;
    std::shared_ptr<DownloadQueue> queue = container->read(downloadQueueProvider);
    // Compared by identity, so a queue already started is not started again on a retry, while a
    // different queue is. The queue is recorded only after start() succeeds, which lets a failed
    // start be tried again.
    if (m_startedQueue.lock() != queue) {
        QCoro::Task<> starting = queue->start();
        co_await std::move(starting);
        m_startedQueue = queue;
    }
    QCoro::Task<> applying = queue->setWifiOnly(settings.wifiOnlyDownloads());
    co_await std::move(applying);
}

QCoro::Task<> DownloadsBootstrap::onUser(std::optional<DownloadsUser> user) {
    std::shared_ptr<DownloadsBootstrap> self = shared_from_this();
    if (!user)
        co_return;
    ProviderContainer* container = m_container;
    if (!m_started) {
        // Set before the first wait, so that another user event arriving during the start does not
        // start the engine a second time. It is cleared on failure, and the next user event tries
        // again.
        m_started = true;
        bool startFailed = false;
        try {
            QCoro::Task<> starting = startEngine();
            co_await std::move(starting);
        } catch (...) {
            logBootstrapFailure("queue", std::current_exception());
            m_started = false;
            startFailed = true;
        }
        if (!startFailed && !m_disposed) {
            // The night window has its own guard: a failure here is logged, and neither undoes the
            // engine start nor stops the sync below.
            try {
                QCoro::Task<DownloadSettings> reading = container->read(downloadSettingsStoreProvider)->read();
                const DownloadSettings settings = co_await std::move(reading);
                if (m_disposed)
                    co_return;
                std::shared_ptr<DownloadQueue> queue = container->read(downloadQueueProvider);
                if (settings.night) {
                    QCoro::Task<> windowing = queue->setWindow(settings.night);
                    co_await std::move(windowing);
                }
                if (m_disposed)
                    co_return;
                QCoro::Task<bool> telling = container->read(downloadServiceChannelProvider)->setNightWindow(settings.night);
                co_await std::move(telling);
            } catch (...) {
                logBootstrapFailure("night window", std::current_exception());
            }
        }
    }
    if (!user->offline && !m_disposed) {
        QCoro::Task<> syncing = sync(*user);
        co_await std::move(syncing);
    }
}

QCoro::Task<> DownloadsBootstrap::sync(DownloadsUser user) {
    std::shared_ptr<DownloadsBootstrap> self = shared_from_this();
    std::shared_ptr<Completion> running = m_runningSync;
    // An empty optional differs from every id, so a cleared m_lastSyncedUserId lets the work run.
    // A call that finds a sync under way falls through and waits for it, whichever user it is for.
    if (!user.userId.isEmpty() && user.userId != m_lastSyncedUserId && !running) {
        running = Completion::make();
        m_runningSync = running;
        std::exception_ptr failure;
        try {
            m_lastSyncedUserId = user.userId;
            // The local copy keeps the function and its captures alive while its task runs, even
            // if setSyncWork() replaces the member meanwhile.
            if (SyncWork work = m_syncWork) {
                QCoro::Task<> working = work(user.userId);
                co_await std::move(working);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // Cleared before complete(), so that a waiter resumed by it can begin a new sync instead
        // of finding the finished one.
        if (m_runningSync == running)
            m_runningSync.reset();
        running->complete();
        // Rethrown only after the waiters are released: they are freed even when the work fails,
        // and only the call that ran it receives the error.
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    if (running)
        co_await *running;
}

const Provider<std::shared_ptr<DownloadsBootstrap>> downloadsBootstrapProvider(
    "downloadsBootstrapProvider", [](Ref& ref) {
        auto bootstrap = std::make_shared<DownloadsBootstrap>(ref.container());
        // Called once make_shared has returned, because init() needs the shared ownership. The
        // dispose callback holds a strong reference, so the object lasts at least until then.
        bootstrap->init();
        ref.onDispose([bootstrap] { bootstrap->dispose(); });
        return bootstrap;
    });

}  // namespace kx
