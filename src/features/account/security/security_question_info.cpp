#include "features/account/security/security_question_info.h"

#include "features/auth/auth_providers.h"
#include "features/auth/auth_repository.h"

namespace kx {

const FutureProvider<SecurityQuestionInfo> securityQuestionInfoProvider(
    "securityQuestionInfoProvider", [](Ref& ref) { return ref.watch(authRepositoryProvider)->securityQuestion(); },
    ProviderLifetime::autoDispose);

}  // namespace kx
