// The background notification poll's bootstrap: made when the app first shows, it has
// the sign-out clean-up cancel the poll and registers it again for each new user.
#pragma once

#include "platform/provider/provider.h"

#include <QString>

#include <memory>
#include <optional>

namespace kx {

class ProviderContainer;
class ProviderSubscription;
class UserDataCleanup;

class BackgroundPollBootstrap : public std::enable_shared_from_this<BackgroundPollBootstrap> {
public:
    explicit BackgroundPollBootstrap(ProviderContainer& container);
    ~BackgroundPollBootstrap();
    BackgroundPollBootstrap(const BackgroundPollBootstrap&) = delete;
    BackgroundPollBootstrap& operator=(const BackgroundPollBootstrap&) = delete;

    // How many were made in this process.
    static int created();

    void init();
    void dispose();

private:
    ProviderContainer* m_container;
    bool m_disposed = false;
    std::weak_ptr<UserDataCleanup> m_cleanup;  // set once the hook is registered
    std::optional<QString> m_lastUserId;
    std::unique_ptr<ProviderSubscription> m_userSubscription;
};

// Kept once created: nothing disposes it while the app runs.
extern const Provider<std::shared_ptr<BackgroundPollBootstrap>> backgroundPollBootstrapProvider;

}  // namespace kx
