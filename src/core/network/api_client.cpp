#include "core/network/api_client.h"

#include "core/config/app_config_provider.h"
#include "core/device/device_identity.h"
#include "core/network/token_store.h"

#include "build_settings.h"
#include "core/network/base_url_interceptor.h"
#include "core/network/platform_transport.h"
#include "core/network/request_flags.h"
#include "core/network/service_origin_guard.h"
#include "core/network/stored_token_interceptor.h"

#include <QVariantList>

#include <chrono>

namespace kx {

namespace {

using namespace std::chrono_literals;

const QString servicePrefix = QStringLiteral("/api/v1");

QList<std::pair<QString, QString>> queryItems(const QVariantMap& query) {
    QList<std::pair<QString, QString>> items;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        const QVariantList values =
            it.value().typeId() == QMetaType::QVariantList ? it.value().toList() : QVariantList{it.value()};
        for (const QVariant& value : values) {
            if (value.isValid() && !value.isNull())
                items.append({it.key(), value.toString()});
        }
    }
    return items;
}

}  // namespace

http::BaseOptions ApiClient::clientOptions(const QString& userAgent) {
    http::BaseOptions options;
    options.timeouts = {15s, 30s, 30s};
    options.headers.set(QStringLiteral("User-Agent"), userAgent);
    options.headers.set(QStringLiteral("Accept"), QStringLiteral("application/json"));
    options.responseType = http::ResponseType::json;
    options.redirects = {true, 5};
    options.validateStatus = [](int status) { return status >= 200 && status <= 299; };
    return options;
}

QString ApiClient::servicePath(const QString& path) {
    http::RequestOptions probe;
    probe.path = path;
    return probe.isAbsolutePath() ? path : servicePrefix + path;
}

ApiClient::ApiClient(ApiBaseResolver resolver, QString deviceId, std::shared_ptr<ApiTokenSource> tokens,
                     QString userAgent, std::shared_ptr<http::HttpTransport> adapter, bool passive)
    : m_deviceId(std::move(deviceId)), m_tokens(std::move(tokens)), m_passive(passive),
      m_raw(clientOptions(userAgent), adapter ? adapter : makePlatformTransport()),
      m_main(clientOptions(userAgent), m_raw.transport()) {
    m_raw.addInterceptor(std::make_shared<BaseUrlInterceptor>(resolver));
    m_raw.addInterceptor(std::make_shared<ServiceOriginGuard>(resolver));
    m_main.addInterceptor(std::make_shared<BaseUrlInterceptor>(resolver));
    m_main.addInterceptor(std::make_shared<StoredTokenInterceptor>(m_tokens));
    // Stays last, so no earlier step can send a token off the service's origin.
    m_main.addInterceptor(std::make_shared<ServiceOriginGuard>(resolver));
}

http::RequestOptions ApiClient::prepare(const QByteArray& method, const QString& path,
                                        const http::HttpHeaders& headers, bool auth, bool optionalAuth) const {
    http::RequestOptions request = m_main.prepare(method, servicePath(path));
    request.headers.setAll(headers);
    request.extra.insert(QLatin1String(request_flags::auth), auth);
    request.extra.insert(QLatin1String(request_flags::authOptional), optionalAuth);
    return request;
}

QCoro::Task<QJsonObject> ApiClient::get(const QString& path, GetOptions options) {
    http::RequestOptions request =
        prepare("GET", path, options.headers, options.auth || options.optionalAuth, options.optionalAuth);
    request.query = queryItems(options.query);
    return send(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::post(const QString& path, PostOptions options) {
    http::RequestOptions request = prepare("POST", path, options.headers, options.auth, false);
    request.body = std::move(options.body);
    return send(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::put(const QString& path, const QJsonObject& body) {
    http::RequestOptions request = prepare("PUT", path, {}, true, false);
    request.body = body;
    return send(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::patch(const QString& path, const QJsonObject& body) {
    http::RequestOptions request = prepare("PATCH", path, {}, true, false);
    request.body = body;
    return send(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::del(const QString& path, DeleteOptions options) {
    http::RequestOptions request = prepare("DELETE", path, {}, options.auth, false);
    if (options.body)
        request.body = *options.body;
    return send(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::postExclusive(const QString& path, const QJsonObject& body) {
    return post(path, {.body = body});
}

// Touches no member after the request starts: a verb may outlive the client.
QCoro::Task<QJsonObject> ApiClient::send(http::RequestOptions request) {
    QCoro::Task<http::HttpResponse> running = m_main.fetch(std::move(request));
    std::optional<http::HttpResponse> response;
    std::optional<http::HttpFailure> failure;
    try {
        response = co_await std::move(running);
    } catch (const http::HttpFailure& caught) {
        failure = caught;
    }
    if (failure)
        ApiException::throwFromHttpFailure(*failure);
    const QJsonValue* json = response->json();
    if (!json || !json->isObject())
        throw ApiException::invalidResponse();
    co_return json->toObject();
}

QString builtInServiceOrigin() { return QString::fromUtf8(build::serviceOrigin); }

QString resolveApiBase(const std::function<std::optional<QString>()>& loadedApiBase) {
    try {
        if (std::optional<QString> base = loadedApiBase(); base && !base->isEmpty())
            return *base;
    } catch (...) {
        // A configuration that cannot be read leaves the built-in origin.
    }
    return builtInServiceOrigin();
}

// Reads the configuration holder at each call, without subscribing: the client is never
// rebuilt for a new configuration, its next request simply goes to the new base.
const Provider<ApiBaseResolver> apiBaseResolverProvider("apiBaseResolverProvider", [](Ref& ref) {
    ProviderContainer* container = &ref.container();
    auto alive = std::make_shared<bool>(true);
    ref.onDispose([alive] { *alive = false; });
    return ApiBaseResolver([container, alive] {
        return resolveApiBase([container, alive]() -> std::optional<QString> {
            if (!*alive)
                return std::nullopt;  // the container is gone
            const AsyncValue<LoadedConfig> state = container->read(appConfigProvider);
            if (!state.hasValue())
                return std::nullopt;
            return state.value().config.apiBase;
        });
    });
});

const Provider<ApiClientIdentity> apiClientIdentityProvider("apiClientIdentityProvider", [](Ref& ref) {
    const DeviceIdentity identity = ref.watch(deviceIdentityProvider);
    return ApiClientIdentity{identity.deviceId(), identity.userAgent()};
});

namespace {
// The client reads the access token from the app's token store.
class TokenStoreSource : public ApiTokenSource {
public:
    explicit TokenStoreSource(std::shared_ptr<TokenStore> store) : m_store(std::move(store)) {}
    QCoro::Task<std::optional<QString>> accessToken() override {
        const std::optional<TokenPair> pair = co_await m_store->load();
        if (!pair)
            co_return std::nullopt;
        co_return pair->accessToken;
    }

private:
    std::shared_ptr<TokenStore> m_store;
};
}  // namespace

const Provider<std::shared_ptr<ApiTokenSource>> apiTokenSourceProvider("apiTokenSourceProvider", [](Ref& ref) {
    return std::shared_ptr<ApiTokenSource>(std::make_shared<TokenStoreSource>(ref.watch(tokenStoreProvider)));
});

const Provider<std::shared_ptr<ApiClient>> apiClientProvider("apiClientProvider", [](Ref& ref) {
    const ApiClientIdentity identity = ref.watch(apiClientIdentityProvider);
    return std::make_shared<ApiClient>(ref.watch(apiBaseResolverProvider), identity.deviceId,
                                       ref.watch(apiTokenSourceProvider), identity.userAgent);
});

}  // namespace kx
