/*
 * Starts the session as signed out and copies the signed-in user's id from the session into
 * signedInUserIdProvider.
 */
#include "features/auth/session_controller.h"

#include "core/session/signed_in_user_id.h"

#include <variant>

namespace kx {

const AsyncNotifierProvider<SessionController> sessionControllerProvider("sessionControllerProvider");

QCoro::Task<SessionState> SessionController::build(Ref&) {
    co_return SignedOut{};
}

std::optional<QString> signedInUserIdOf(const AsyncValue<SessionState>& session) {
    // value() is read only behind this check.
    if (!session.showsData())
        return std::nullopt;
    if (const auto* signedIn = std::get_if<SignedIn>(&session.value()))
        return signedIn->user.id;
    return std::nullopt;
}

ProviderSubscription feedSignedInUserId(ProviderContainer& container) {
    // The callback holds a reference to the container, so the container must outlive the returned
    // subscription.
    return container.listen(
        sessionControllerProvider,
        [&container](const AsyncValue<SessionState>& session) {
            container.notifier(signedInUserIdProvider).set(signedInUserIdOf(session));
        },
        true);
}

}  // namespace kx
