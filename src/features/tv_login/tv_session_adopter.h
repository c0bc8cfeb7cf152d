// Takes the session of an approved TV code: stores its tokens and hands it to the session
// controller as if a password sign-in had succeeded.
#pragma once

#include "services/session/session_state.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <functional>
#include <memory>

namespace kx {

struct AuthSession;
class TokenStore;

class TvSessionAdopter {
public:
    // Hands a session whose tokens are stored to the session controller.
    using Adopt = std::function<QCoro::Task<SignedIn>(AuthSession)>;

    TvSessionAdopter(std::shared_ptr<TokenStore> tokens, Adopt adopt);

    // Fails when the answer holds no valid token pair, or when the adoption fails; then
    // the tokens stored for this session go again (unless another session's replaced them).
    QCoro::Task<SignedIn> operator()(QJsonObject approved) const;

private:
    std::shared_ptr<TokenStore> m_tokens;
    Adopt m_adopt;
};

// Over the token store, adopting through the session controller.
extern const Provider<std::shared_ptr<TvSessionAdopter>> tvSessionAdopterProvider;

}  // namespace kx
