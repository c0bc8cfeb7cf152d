// The signed-in user's token pair: kept in the secure store, cached in memory for every
// request, and announced when a session ends for a reason.
#pragma once

#include "core/storage/secure_store.h"
#include "platform/provider/provider.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kx {

// Why a stored session ended. The order is relied on.
enum class SignOutReason {
    revoked,  // the service revoked the session or refused the refresh
    locked,   // the account is locked
    manual,   // the user signed out
};

QString toString(SignOutReason reason);  // "revoked", "locked", "manual"

struct TokenPair {
    QString accessToken;
    QString refreshToken;
    std::optional<QDateTime> accessExpiresAt;
    // Stored and passed on; no decision is made on it.
    std::optional<QDateTime> refreshExpiresAt;

    // From a service answer or the stored form: none unless both tokens are non-empty
    // texts. An expiry that is not an ISO-8601 text is none; one without a zone is
    // local time.
    static std::optional<TokenPair> fromApi(const QJsonObject& json);

    // The stored form: {"accessToken","refreshToken","accessExpiresAt","refreshExpiresAt"}
    // in this order, times in UTC with milliseconds and a final "Z", absent times null.
    QByteArray toJson() const;

    // Whether the access token expires within 30 s of `now` (UTC). Never true without
    // an expiry: such a token is only refreshed once the service says it expired.
    bool accessExpiringSoon(const QDateTime& now) const;

    bool operator==(const TokenPair&) const = default;
};

// Which pair `clearIfCurrent` may clear; a token left out matches any.
struct ClearIfCurrentArgs {
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<SignOutReason> reason;
};

class TokenStore : public QObject {
    Q_OBJECT

public:
    static constexpr char storageKey[] = "auth_tokens_v1";

    explicit TokenStore(std::shared_ptr<SecureStore> store, QObject* parent = nullptr);

    // Reads the stored pair on the first call only; later calls answer from memory. A
    // stored text that is not a valid pair counts as none. A failed read leaves the
    // store not loaded, so the next call reads again.
    QCoro::Task<std::optional<TokenPair>> load();
    // Caches the pair and writes it; the cache holds it even if the write fails.
    QCoro::Task<void> save(TokenPair pair);
    // Forgets the pair and deletes the stored entry. When a pair was cached and a
    // reason is given, the reason goes to signedOut.
    QCoro::Task<void> clear(std::optional<SignOutReason> reason = std::nullopt);
    // Clears only when a pair is cached and matches the tokens given, compared at the
    // moment of the call, so a late failure for a replaced pair clears nothing.
    QCoro::Task<bool> clearIfCurrent(ClearIfCurrentArgs args = {});

    bool isLoaded() const { return m_loaded; }
    // The pair as held in memory, without reading the secure store.
    std::optional<TokenPair> cached() const { return m_cached; }

    // Ends the sign-out stream: nothing is emitted afterwards.
    void dispose();

signals:
    // The broadcast stream of sign-out reasons; nothing is replayed to late listeners.
    void signedOut(kx::SignOutReason reason);

private:
    std::shared_ptr<SecureStore> m_store;
    std::optional<TokenPair> m_cached;
    bool m_loaded = false;
    bool m_closed = false;
};

// The one token store of the app, over secureStoreProvider, not yet loaded. Its stream
// closes when the provider is disposed.
extern const Provider<std::shared_ptr<TokenStore>> tokenStoreProvider;

}  // namespace kx
