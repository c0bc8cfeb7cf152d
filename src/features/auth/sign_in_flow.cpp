#include "features/auth/sign_in_flow.h"

#include "features/auth/auth_redirect.h"
#include "features/auth/session_controller.h"
#include "platform/router/router.h"
#include "ui/screen_context.h"

namespace kx {

void goAfterSignIn(const ScreenContext& screen) {
    Router* router = screen.router();
    if (!screen.mounted() || !screen.container() || !router)
        return;
    const AsyncValue<SessionState> session = screen.container()->read(sessionControllerProvider);
    const std::optional<QString> target =
        authRedirect(session.hasValue() ? std::optional(session.value()) : std::nullopt, router->location());
    if (target)
        router->replace(*target);
}

}  // namespace kx
