/*
 * Defines an auto-disposed provider whose value is the result of securityQuestion() on the auth
 * repository, which it takes through ref.watch.
 */
#include "features/account/security/security_question_info.h"

#include "services/session/auth_providers.h"
#include "services/session/auth_repository.h"

namespace kx {

const FutureProvider<SecurityQuestionInfo> securityQuestionInfoProvider(
    "securityQuestionInfoProvider", [](Ref& ref) { return ref.watch(authRepositoryProvider)->securityQuestion(); },
    ProviderLifetime::autoDispose);

}  // namespace kx
