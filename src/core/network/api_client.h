// The app's one door to the service's JSON interface: verbs under "/api/v1" that give
// the answer's JSON object or fail with ApiException. Two HTTP clients with the same
// settings: the main one (the verbs) carries the authentication step; `raw` does not, and
// sends the token refresh, the resends after an expired token and the exclusive posts.
#pragma once

#include "core/network/api_exception.h"
#include "core/network/auth_interceptor.h"
#include "core/network/cert_pinning.h"
#include "core/network/token_store.h"
#include "platform/http/http_client.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace kx {

// Gives the base address of the service at the moment of each request.
using ApiBaseResolver = std::function<QString()>;

// Options of the verbs.
struct ApiGetOptions {
    QVariantMap query;  // keys go out sorted by name; a list value repeats its key
    http::HttpHeaders headers;
    bool auth = true;
    bool optionalAuth = false;
};
struct ApiPostOptions {
    http::RequestBody body = QJsonObject();
    http::HttpHeaders headers;
    bool auth = true;
};
struct ApiDeleteOptions {
    std::optional<QJsonObject> body;
    bool auth = true;
};

class ApiClient;

// What an exclusive section's body may send: posts that wait for no other request (the
// main client would wait for the section to end, which cannot happen while it runs).
class ExclusivePoster {
public:
    // POST to "/api/v1" + `path` with the stored token, refreshed first (by the section
    // itself) when it is about to expire, and sent once more after a token-expired answer.
    QCoro::Task<QJsonObject> postExclusive(const QString& path, const QJsonObject& body) const;

    // What the posts need; made by the client.
    struct Context;

private:
    friend class ApiClient;
    explicit ExclusivePoster(std::shared_ptr<const Context> context) : m_context(std::move(context)) {}
    std::shared_ptr<const Context> m_context;
};

class ApiClient {
public:
    using GetOptions = ApiGetOptions;
    using PostOptions = ApiPostOptions;
    using DeleteOptions = ApiDeleteOptions;

    // `adapter`: the transport of both clients; the platform's ordinary trust when none.
    // `passive`: the variant for background work, which sends the stored token as it is
    // and never refreshes or forgets tokens. `clock`: the current time (UTC); the system's
    // when none.
    ApiClient(ApiBaseResolver resolver, QString deviceId, std::shared_ptr<TokenStore> tokenStore, QString userAgent,
              std::shared_ptr<http::HttpTransport> adapter = nullptr, bool passive = false, Clock clock = {});

    QCoro::Task<QJsonObject> get(const QString& path, GetOptions options = {});
    QCoro::Task<QJsonObject> post(const QString& path, PostOptions options = {});
    QCoro::Task<QJsonObject> put(const QString& path, const QJsonObject& body);
    // A PUT of any body (a JSON text whose members keep their order, say).
    QCoro::Task<QJsonObject> putBody(const QString& path, http::RequestBody body);
    QCoro::Task<QJsonObject> patch(const QString& path, const QJsonObject& body);
    // The DELETE verb ("delete" is taken by the language).
    QCoro::Task<QJsonObject> del(const QString& path, DeleteOptions options = {});
    // A post for sensitive changes (password, account deletion), alone in an exclusive
    // section that starts once no refresh runs.
    QCoro::Task<QJsonObject> postExclusive(const QString& path, const QJsonObject& body);
    // Runs `body` in an exclusive section that starts once no refresh runs; the body sends
    // through the poster it is given (and may, say, save the pair an answer carries).
    template <typename T>
    QCoro::Task<T> exclusive(std::function<QCoro::Task<T>(ExclusivePoster)> body);

    http::HttpClient& main() { return *m_main; }
    http::HttpClient& raw() { return *m_raw; }
    TokenRefresher& refresher() { return *m_refresher; }
    const QString& deviceId() const { return m_deviceId; }
    const std::shared_ptr<TokenStore>& tokenStore() const { return m_tokenStore; }
    bool passive() const { return m_passive; }

    // The longest answer body read: the service's answers are far shorter; a longer one
    // fails as an invalid answer while it arrives.
    static constexpr qint64 maxAnswerBytes = 8 * 1024 * 1024;
    // Settings of both clients.
    static http::BaseOptions clientOptions(const QString& userAgent);
    // The service prefix followed by `path`; an absolute address stays as it is.
    static QString servicePath(const QString& path);

private:
    QCoro::Task<QJsonObject> send(http::RequestOptions request);
    http::RequestOptions prepare(const QByteArray& method, const QString& path, const http::HttpHeaders& headers,
                                 bool auth, bool optionalAuth) const;
    template <typename T>
    static QCoro::Task<T> runExclusive(std::shared_ptr<TokenRefresher> refresher, ExclusivePoster poster,
                                       std::function<QCoro::Task<T>(ExclusivePoster)> body);

    QString m_deviceId;
    std::shared_ptr<TokenStore> m_tokenStore;
    bool m_passive;
    std::shared_ptr<http::HttpClient> m_raw;
    std::shared_ptr<http::HttpClient> m_main;
    std::shared_ptr<TokenRefresher> m_refresher;
    ExclusivePoster m_poster;
};

template <typename T>
QCoro::Task<T> ApiClient::exclusive(std::function<QCoro::Task<T>(ExclusivePoster)> body) {
    return runExclusive<T>(m_refresher, m_poster, std::move(body));
}

// Holds its own references, so the section finishes even if the client goes meanwhile.
template <typename T>
QCoro::Task<T> ApiClient::runExclusive(std::shared_ptr<TokenRefresher> refresher, ExclusivePoster poster,
                                       std::function<QCoro::Task<T>(ExclusivePoster)> body) {
    co_await refresher->waitIdle();
    std::function<QCoro::Task<T>()> bound = [poster, body] { return body(poster); };
    if constexpr (std::is_void_v<T>) {
        co_await refresher->exclusive<T>(std::move(bound));
    } else {
        co_return co_await refresher->exclusive<T>(std::move(bound));
    }
}

// The base address: the loaded configuration's when `loadedApiBase` gives one, else the
// built-in origin (also when reading the configuration fails).
QString resolveApiBase(const std::function<std::optional<QString>()>& loadedApiBase);

// What the service client takes from the device identity.
struct ApiClientIdentity {
    QString deviceId;
    QString userAgent;
    friend bool operator==(const ApiClientIdentity&, const ApiClientIdentity&) = default;
};

// Whether pinning is on: the loaded configuration's "tlsPinning" flag when `loadedFlag`
// gives one; on while no configuration is loaded and when reading it fails.
bool tlsPinningEnabled(const std::function<std::optional<bool>()>& loadedFlag);

// The function that gives the base address at the moment of each request: the loaded
// configuration's apiBase (appConfigProvider), else the built-in origin.
extern const Provider<ApiBaseResolver> apiBaseResolverProvider;
// The device id and User-Agent the client sends, from the device identity.
extern const Provider<ApiClientIdentity> apiClientIdentityProvider;
// The pinning switch, asked at every request of the app's service client.
extern const Provider<PinningSwitch> tlsPinningEnabledProvider;
// The app's service client over tokenStoreProvider (token_store.h), pinned as the
// switch says.
extern const Provider<std::shared_ptr<ApiClient>> apiClientProvider;

}  // namespace kx
