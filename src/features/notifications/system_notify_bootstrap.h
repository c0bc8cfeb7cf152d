// The system notifications' bootstrap: made when the app first shows, it starts the
// local system notifier with a handler that opens the notification centre on a click,
// asks the permission once a user is signed in, and keeps the live notifier alive.
// On TV it does nothing.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;
class ProviderSubscription;
template <typename T>
class SharedTask;

class SystemNotifyBootstrap : public std::enable_shared_from_this<SystemNotifyBootstrap> {
public:
    explicit SystemNotifyBootstrap(ProviderContainer& container);
    ~SystemNotifyBootstrap();
    SystemNotifyBootstrap(const SystemNotifyBootstrap&) = delete;
    SystemNotifyBootstrap& operator=(const SystemNotifyBootstrap&) = delete;

    // How many were made in this process.
    static int created();

    void init();
    void dispose();

private:
    void onUserId(const std::optional<QString>& userId);

    ProviderContainer* m_container;
    bool m_disposed = false;
    std::shared_ptr<SharedTask<bool>> m_start;
    std::optional<QString> m_lastUserId;
    std::unique_ptr<ProviderSubscription> m_userSubscription;
    std::unique_ptr<ProviderSubscription> m_liveSubscription;
};

// Kept once created: nothing disposes it while the app runs.
extern const Provider<std::shared_ptr<SystemNotifyBootstrap>> systemNotifyBootstrapProvider;

}  // namespace kx
