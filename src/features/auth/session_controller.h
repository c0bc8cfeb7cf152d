// The session controller: the asynchronous state of who is signed in. Every change of
// its state moves the router's refresh counter.
#pragma once

#include "features/auth/session_state.h"
#include "platform/provider/provider.h"

#include <QString>

#include <optional>

namespace kx {

class SessionController : public AsyncNotifier<SessionState> {
public:
    // No stored session is checked yet: the app starts signed out.
    QCoro::Task<SessionState> build(Ref& ref) override;
};

extern const AsyncNotifierProvider<SessionController> sessionControllerProvider;

// The user's id while the session shows somebody signed in (also while it checks again);
// none when signed out, before the session's first answer and when it failed.
std::optional<QString> signedInUserIdOf(const AsyncValue<SessionState>& session);

// Keeps signedInUserIdProvider (core/session) at the session's user, at once and after
// every change of the session, for as long as the subscription lives.
ProviderSubscription feedSignedInUserId(ProviderContainer& container);

}  // namespace kx
