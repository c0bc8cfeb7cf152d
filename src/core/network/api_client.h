// The app's one door to the service's JSON interface: verbs under "/api/v1" that give
// the answer's JSON object or fail with ApiException. Two HTTP clients with the same
// settings: the main one (the verbs) carries the token step; `raw` does not.
#pragma once

#include "core/network/api_exception.h"
#include "core/network/api_token_source.h"
#include "platform/http/http_client.h"
#include "platform/provider/provider.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace kx {

// Gives the base address of the service at the moment of each request.
using ApiBaseResolver = std::function<QString()>;

// Options of the verbs.
struct ApiGetOptions {
    QVariantMap query;  // a list value repeats its key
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

class ApiClient {
public:
    using GetOptions = ApiGetOptions;
    using PostOptions = ApiPostOptions;
    using DeleteOptions = ApiDeleteOptions;

    // `adapter`: the transport of both clients; the platform's ordinary trust when none.
    // `passive`: the variant for background work, which never refreshes or forgets tokens.
    ApiClient(ApiBaseResolver resolver, QString deviceId, std::shared_ptr<ApiTokenSource> tokens, QString userAgent,
              std::shared_ptr<http::HttpTransport> adapter = nullptr, bool passive = false);

    QCoro::Task<QJsonObject> get(const QString& path, GetOptions options = {});
    QCoro::Task<QJsonObject> post(const QString& path, PostOptions options = {});
    QCoro::Task<QJsonObject> put(const QString& path, const QJsonObject& body);
    QCoro::Task<QJsonObject> patch(const QString& path, const QJsonObject& body);
    // The DELETE verb ("delete" is taken by the language).
    QCoro::Task<QJsonObject> del(const QString& path, DeleteOptions options = {});
    // A post for sensitive changes (password, account deletion).
    QCoro::Task<QJsonObject> postExclusive(const QString& path, const QJsonObject& body);

    http::HttpClient& main() { return m_main; }
    http::HttpClient& raw() { return m_raw; }
    const QString& deviceId() const { return m_deviceId; }
    const std::shared_ptr<ApiTokenSource>& tokens() const { return m_tokens; }
    bool passive() const { return m_passive; }

    // Settings of both clients.
    static http::BaseOptions clientOptions(const QString& userAgent);
    // The service prefix followed by `path`; an absolute address stays as it is.
    static QString servicePath(const QString& path);

private:
    QCoro::Task<QJsonObject> send(http::RequestOptions request);
    http::RequestOptions prepare(const QByteArray& method, const QString& path, const http::HttpHeaders& headers,
                                 bool auth, bool optionalAuth) const;

    QString m_deviceId;
    std::shared_ptr<ApiTokenSource> m_tokens;
    bool m_passive;
    http::HttpClient m_raw;
    http::HttpClient m_main;
};

// The built-in service origin of this build ("https://host[:port]"; empty when unset).
QString builtInServiceOrigin();
// The base address: the loaded configuration's when `loadedApiBase` gives one, else the
// built-in origin (also when reading the configuration fails).
QString resolveApiBase(const std::function<std::optional<QString>()>& loadedApiBase);

// What the service client takes from the device identity.
struct ApiClientIdentity {
    QString deviceId;
    QString userAgent;
    friend bool operator==(const ApiClientIdentity&, const ApiClientIdentity&) = default;
};

// The function that gives the base address at the moment of each request: the loaded
// configuration's apiBase (appConfigProvider), else the built-in origin.
extern const Provider<ApiBaseResolver> apiBaseResolverProvider;
// The device id and User-Agent the client sends, from the device identity.
extern const Provider<ApiClientIdentity> apiClientIdentityProvider;
// The store of the signed-in token pair, as the client sees it (the token store).
extern const Provider<std::shared_ptr<ApiTokenSource>> apiTokenSourceProvider;
// The app's service client.
extern const Provider<std::shared_ptr<ApiClient>> apiClientProvider;

}  // namespace kx
