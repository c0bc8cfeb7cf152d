// The session controller: the asynchronous state of who is signed in. Every change of
// its state moves the router's refresh counter.
#pragma once

#include "features/auth/session_state.h"
#include "platform/provider/provider.h"

namespace kx {

class SessionController : public AsyncNotifier<SessionState> {
public:
    // No stored session is checked yet: the app starts signed out.
    QCoro::Task<SessionState> build(Ref& ref) override;
};

extern const AsyncNotifierProvider<SessionController> sessionControllerProvider;

}  // namespace kx
