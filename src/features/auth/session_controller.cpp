#include "features/auth/session_controller.h"

namespace kx {

const AsyncNotifierProvider<SessionController> sessionControllerProvider("sessionControllerProvider");

QCoro::Task<SessionState> SessionController::build(Ref&) {
    co_return SignedOut{};
}

}  // namespace kx
