/*
 * Builds the authentication client from the watched service client and device identity, and
 * fetches the suggested questions through it, so a rebuilt client leads to a new fetch.
 */
#include "services/session/auth_providers.h"

#include "core/network/api_client.h"

namespace kx {

const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider("authRepositoryProvider", [](Ref& ref) {
    return std::make_shared<AuthRepository>(ref.watch(apiClientProvider), ref.watch(deviceIdentityProvider));
});

const FutureProvider<QStringList> suggestedQuestionsProvider("suggestedQuestionsProvider", [](Ref& ref) {
    return ref.watch(authRepositoryProvider)->suggestedQuestions();
});

}  // namespace kx
