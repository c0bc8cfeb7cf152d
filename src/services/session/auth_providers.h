// The authentication client and the suggested security questions, as providers.
#pragma once

#include "services/session/auth_repository.h"
#include "platform/provider/provider.h"

#include <QStringList>

#include <memory>

namespace kx {

// Over the service client and the device identity; rebuilt when either changes.
extern const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;
// The questions the question picker offers (AuthRepository::suggestedQuestions).
extern const FutureProvider<QStringList> suggestedQuestionsProvider;

}  // namespace kx
