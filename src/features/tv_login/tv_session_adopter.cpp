/*
 * Turns the approved answer into a session, saves its tokens and then lets the session controller
 * adopt it. When the adoption fails, the saved tokens are cleared again and the adoption's own
 * error reaches the caller.
 */
#include "features/tv_login/tv_session_adopter.h"

#include "core/network/token_store.h"
#include "services/session/auth_models.h"
#include "services/session/session_controller.h"

namespace kx {

namespace {

// Takes its arguments by value: the coroutine's frame owns them, so a running task does not depend
// on the TvSessionAdopter.
QCoro::Task<SignedIn> tvAdopt(std::shared_ptr<TokenStore> tokens, TvSessionAdopter::Adopt adopt, QJsonObject approved) {
    const AuthSession session = AuthSession::fromApi(approved);
    QCoro::Task<> saving = tokens->save(session.tokens);
    co_await std::move(saving);
    // C++ allows no co_await inside a catch block, so the error is kept here and the clearing runs
    // after it.
    std::exception_ptr failure;
    try {
        QCoro::Task<SignedIn> adopting = adopt(session);
        co_return co_await std::move(adopting);
    } catch (...) {
        failure = std::current_exception();
    }
    ClearIfCurrentArgs mine;
    mine.accessToken = session.tokens.accessToken;
    try {
        QCoro::Task<bool> clearing = tokens->clearIfCurrent(mine);
        co_await std::move(clearing);
    } catch (...) {
        // The adoption's failure is the one that counts.
    }
    std::rethrow_exception(failure);
}

}  // namespace

TvSessionAdopter::TvSessionAdopter(std::shared_ptr<TokenStore> tokens, Adopt adopt)
    : m_tokens(std::move(tokens)), m_adopt(std::move(adopt)) {}

QCoro::Task<SignedIn> TvSessionAdopter::operator()(QJsonObject approved) const {
    return tvAdopt(m_tokens, m_adopt, std::move(approved));
}

const Provider<std::shared_ptr<TvSessionAdopter>> tvSessionAdopterProvider("tvSessionAdopterProvider", [](Ref& ref) {
    ProviderContainer* container = &ref.container();
    // The notifier is looked up at each adoption, not when the provider is built.
    TvSessionAdopter::Adopt adopt = [container](AuthSession session) {
        return container->notifier(sessionControllerProvider).adoptSession(std::move(session));
    };
    return std::make_shared<TvSessionAdopter>(ref.watch(tokenStoreProvider), std::move(adopt));
});

}  // namespace kx
