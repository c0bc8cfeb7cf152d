// Session states for router tests: a session controller that starts in a given state,
// and a way to change the state as the session would.
#pragma once

#include "services/session/session_controller.h"

#include <optional>

namespace routertest {

class FixedSession : public kx::SessionController {
public:
    explicit FixedSession(kx::SessionState state) : m_state(std::move(state)) {}
    QCoro::Task<kx::SessionState> build(kx::Ref&) override { co_return m_state; }

private:
    kx::SessionState m_state;
};

inline kx::Override sessionStartingAs(kx::SessionState state) {
    return kx::sessionControllerProvider.overrideWith([state] { return std::make_unique<FixedSession>(state); });
}

inline kx::SessionState signedInUser(bool mustChangePassword = false, bool needsSecurityQuestion = false) {
    return kx::SignedIn{.user = {.id = QStringLiteral("u1")},
                        .needsSecurityQuestion = needsSecurityQuestion,
                        .mustChangePassword = mustChangePassword};
}

// None: loading again.
inline void setSession(kx::ProviderContainer& container, std::optional<kx::SessionState> state) {
    auto& controller = container.notifier(kx::sessionControllerProvider);
    controller.setState(state ? kx::AsyncValue<kx::SessionState>::data(*state)
                              : kx::AsyncValue<kx::SessionState>::loading());
}

}  // namespace routertest
