// Starts the download engine for the signed-in user: starts the queue with the stored
// settings at the first user, pauses everything at sign-out (nothing resumes it at the
// next sign-in), and syncs again for each new user and each return of the network.
#pragma once

#include "features/downloads/downloads_user.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

class Completion;
class DownloadQueue;
class NetworkKindChanges;
class ProviderSubscription;

class DownloadsBootstrap : public std::enable_shared_from_this<DownloadsBootstrap> {
public:
    // What a sync does for a user once it runs; records the user by default.
    using SyncWork = std::function<QCoro::Task<>(QString userId)>;

    explicit DownloadsBootstrap(ProviderContainer& container);
    ~DownloadsBootstrap();
    DownloadsBootstrap(const DownloadsBootstrap&) = delete;
    DownloadsBootstrap& operator=(const DownloadsBootstrap&) = delete;

    // How many were made in this process.
    static int created();

    // Makes the native bridge, registers the sign-out clean-up, and follows the download
    // user and the network. Errors of each step are swallowed.
    void init();
    // Forgets the last synced user and syncs the current one (not for an offline session).
    QCoro::Task<> syncNow();
    QCoro::Task<> onUser(std::optional<DownloadsUser> user);
    // One sync at a time: a request while one runs gets the running one.
    QCoro::Task<> sync(DownloadsUser user);
    void dispose();

    void setSyncWork(SyncWork work) { m_syncWork = std::move(work); }
    bool started() const { return m_started; }
    std::optional<QString> lastSyncedUserId() const { return m_lastSyncedUserId; }

private:
    QCoro::Task<> startEngine();
    void onNetworkKindBack();
    std::optional<DownloadsUser> currentUser() const;

    ProviderContainer* m_container;
    bool m_started = false;
    // Set when the container lets go: work still under way touches no provider after it.
    bool m_disposed = false;
    // The queue this bootstrap started: a failure in a later start-up step never starts
    // it twice.
    std::weak_ptr<DownloadQueue> m_startedQueue;
    std::optional<QString> m_lastSyncedUserId;
    std::shared_ptr<Completion> m_runningSync;
    SyncWork m_syncWork;
    std::unique_ptr<ProviderSubscription> m_userSubscription;
    std::unique_ptr<NetworkKindChanges> m_networkChanges;
};

// Made once a configuration is loaded; lives with the container.
extern const Provider<std::shared_ptr<DownloadsBootstrap>> downloadsBootstrapProvider;

}  // namespace kx
