// The security question in use and the service's suggested questions, for the security
// page. It loads while the page shows it and never retries by itself after a failure.
#pragma once

#include "services/session/auth_models.h"
#include "platform/provider/provider.h"

namespace kx {

extern const FutureProvider<SecurityQuestionInfo> securityQuestionInfoProvider;

}  // namespace kx
