/*
 * Builds and sends the service's JSON requests, and turns each answer into an object or an
 * ApiException. The ordinary verbs go through prepare and send on the main client, whose
 * interceptors fill in the base address, handle the token and then check the origin. Exclusive
 * posts run inside a section of the shared refresher and use the raw client, doing their own
 * refresh and single resend. Both clients share one transport, and the coroutines hold shared
 * pointers to what they need rather than to the client. The providers at the end supply the base
 * address, identity and pinning switch, and read the configuration at each request.
 */
#include "core/network/api_client.h"

#include "core/config/app_config_provider.h"
#include "core/device/device_identity.h"

#include "core/env.h"
#include "core/network/base_url_interceptor.h"
#include "core/network/platform_transport.h"
#include "core/network/request_flags.h"
#include "core/network/service_origin_guard.h"

#include <QVariantList>

#include <chrono>

namespace kx {

namespace {

using namespace std::chrono_literals;

const QString servicePrefix = QStringLiteral("/api/v1");

// Null and invalid values are dropped, and an empty list adds nothing. For example, ids = [1, 2]
// with page = null gives ids=1 and ids=2 and no page. Only a QVariantList is spread out into
// repeated keys; any other type goes through toString as one value.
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

// The answer's JSON object; any other answer fails with "BAD_RESPONSE", and failures of
// the HTTP client become ApiException.
QCoro::Task<QJsonObject> objectOf(QCoro::Task<http::HttpResponse> running) {
    // Both results live outside the try, so the failure is converted after the handler has ended.
    // Only HttpFailure is caught here; any other exception passes to the caller unchanged.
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
    // A successful status is not enough: an array, a bare value or a body without JSON is refused
    // too.
    if (!json || !json->isObject())
        throw ApiException::invalidResponse();
    co_return json->toObject();
}

// The code the session acts on, when the service gave it with a 401 or 403.
std::optional<QString> sessionCodeOf(const ApiException& error) {
    if (error.statusCode() != 401 && error.statusCode() != 403)
        return std::nullopt;
    return error.code();
}

}  // namespace

// Shared by the poster's copies and by every post in flight, so a post can finish after the client
// that made the poster is gone.
struct ExclusivePoster::Context {
    std::shared_ptr<TokenStore> store;
    std::shared_ptr<TokenRefresher> refresher;
    std::shared_ptr<http::HttpClient> raw;
    bool passive = false;
    Clock clock;
};

namespace {

// Takes its arguments by value because they must live in the coroutine's frame until the answer
// arrives. It neither refreshes nor retries; that is left to postInSection.
QCoro::Task<QJsonObject> postWithToken(std::shared_ptr<http::HttpClient> raw, QString path, QJsonObject body,
                                       QString accessToken) {
    http::RequestOptions request = raw->prepare("POST", ApiClient::servicePath(path));
    request.body = body;
    // The token is set by hand on the next line, so the request is marked as not wanting the
    // authentication step.
    request.extra.insert(QLatin1String(request_flags::auth), false);
    request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + accessToken);
    co_return co_await objectOf(raw->fetch(std::move(request)));
}

// Inside a section: refreshes as the section's owner, so it never waits for itself.
QCoro::Task<QJsonObject> postInSection(std::shared_ptr<const ExclusivePoster::Context> context, QString path,
                                       QJsonObject body) {
    // Without a stored pair the post fails here with a 401 of its own, before anything is sent and
    // without forgetting any token.
    std::optional<TokenPair> pair = co_await context->store->load();
    if (!pair)
        throw ApiException::unauthorized();
    if (!context->passive && pair->accessExpiringSoon(context->clock())) {
        try {
            pair = co_await context->refresher->refresh(true);
        } catch (const ApiException& error) {
            // A refresh that fails for network reasons leaves the pair unchanged, and the old
            // token is still tried because it was only close to expiring. Any other refusal ends
            // the post.
            if (!error.isNetwork())
                throw;
        }
    }
    // Follows the token of the latest send, since the forgetting step below must name the token
    // that was refused and not a newer one.
    QString sent = pair->accessToken;
    // The error is kept for later because the language does not allow co_await inside a catch
    // handler, and both the refresh and the forgetting need it.
    std::optional<ApiException> failed;
    try {
        co_return co_await postWithToken(context->raw, path, body, sent);
    } catch (const ApiException& error) {
        // A passive client stops at the first error: no refresh, no resend and no forgetting.
        if (context->passive)
            throw;
        failed = error;
    }
    // Only this code, given with a 401 or 403, leads to a resend. There is no loop, so a second
    // expired answer is treated as a final failure.
    if (sessionCodeOf(*failed) == QLatin1String("TOKEN_EXPIRED")) {
        std::optional<QString> resent;
        try {
            // The store may already hold a newer pair than the one sent. If token A was sent and
            // the store now has B, B goes out without a refresh; if it still has A, or nothing, a
            // refresh comes first.
            std::optional<TokenPair> fresh = context->store->cached();
            if (!fresh || fresh->accessToken == sent)
                fresh = co_await context->refresher->refresh(true);
            // Set only once a token for the resend is in hand. If the refresh itself fails, this
            // stays empty and the first token remains the one that was refused.
            resent = fresh->accessToken;
            co_return co_await postWithToken(context->raw, path, body, *resent);
        } catch (const ApiException& error) {
            failed = error;
        }
        // The token of the send that failed: the new one once it went out.
        if (resent)
            sent = *resent;
    }
    // Reached with the error of the last step, which may be the first send, the refresh or the
    // resend. Errors with another status skip the forgetting, and the caller receives the error in
    // either case.
    if (const std::optional<QString> code = sessionCodeOf(*failed))
        co_await forgetForCode(context->store, *code, sent);
    throw *failed;
}

}  // namespace

// Not a coroutine itself: the references are copied into postInSection's parameters during the
// call, so the caller's path and body need not outlive it.
QCoro::Task<QJsonObject> ExclusivePoster::postExclusive(const QString& path, const QJsonObject& body) const {
    return postInSection(m_context, path, body);
}

http::BaseOptions ApiClient::clientOptions(const QString& userAgent) {
    http::BaseOptions options;
    options.timeouts = {15s, 30s, 30s};
    options.headers.set(QStringLiteral("User-Agent"), userAgent);
    options.headers.set(QStringLiteral("Accept"), QStringLiteral("application/json"));
    options.responseType = http::ResponseType::json;
    options.redirects = {true, 5};
    // Only 200 to 299 count as success; a 304 or a 404 does not.
    options.validateStatus = [](int status) { return status >= 200 && status <= 299; };
    options.maxBodyBytes = maxAnswerBytes;
    return options;
}

// Joins the two parts without adding a slash, so a relative path must start with one: "/films"
// becomes "/api/v1/films".
QString ApiClient::servicePath(const QString& path) {
    http::RequestOptions probe;
    probe.path = path;
    return probe.isAbsolutePath() ? path : servicePrefix + path;
}

// Members are initialised in the order the class declares them, and the main client and the
// refresher both read m_raw, so it must stay declared before them. The poster starts empty because
// its context needs the clock that is settled in the body.
ApiClient::ApiClient(ApiBaseResolver resolver, QString deviceId, std::shared_ptr<TokenStore> tokenStore,
                     QString userAgent, std::shared_ptr<http::HttpTransport> adapter, bool passive, Clock clock)
    : m_deviceId(std::move(deviceId)), m_tokenStore(std::move(tokenStore)), m_passive(passive),
      m_raw(std::make_shared<http::HttpClient>(clientOptions(userAgent), adapter ? adapter : makePlatformTransport())),
      m_main(std::make_shared<http::HttpClient>(clientOptions(userAgent), m_raw->transport())),
      m_refresher(std::make_shared<TokenRefresher>(m_tokenStore, m_deviceId, m_raw)), m_poster(nullptr) {
    // Must come before the poster and the authentication step take their copies; calling an empty
    // std::function throws.
    if (!clock)
        clock = [] { return QDateTime::currentDateTimeUtc(); };
    m_poster = ExclusivePoster(std::make_shared<const ExclusivePoster::Context>(
        ExclusivePoster::Context{m_tokenStore, m_refresher, m_raw, m_passive, clock}));

    // The base address is filled in first, so the guard sees the full address. This client gets no
    // authentication step, which lets the refresher send through it without setting off another
    // refresh.
    m_raw->addInterceptor(std::make_shared<BaseUrlInterceptor>(resolver));
    m_raw->addInterceptor(std::make_shared<ServiceOriginGuard>(resolver));
    m_main->addInterceptor(std::make_shared<BaseUrlInterceptor>(resolver));
    m_main->addInterceptor(std::make_shared<AuthInterceptor>(m_tokenStore, m_refresher, m_raw, m_passive, clock));
    // Stays last, so no earlier step can send a token off the service's origin.
    m_main->addInterceptor(std::make_shared<ServiceOriginGuard>(resolver));
}

http::RequestOptions ApiClient::prepare(const QByteArray& method, const QString& path,
                                        const http::HttpHeaders& headers, bool auth, bool optionalAuth) const {
    http::RequestOptions request = m_main->prepare(method, servicePath(path));
    request.headers.setAll(headers);
    // The two flags travel with the request in its extra values, and both are written each time,
    // even when false.
    request.extra.insert(QLatin1String(request_flags::auth), auth);
    request.extra.insert(QLatin1String(request_flags::authOptional), optionalAuth);
    return request;
}

QCoro::Task<QJsonObject> ApiClient::get(const QString& path, GetOptions options) {
    // Optional authentication implies the authentication step: auth = false with optionalAuth =
    // true still sets both flags.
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

QCoro::Task<QJsonObject> ApiClient::putBody(const QString& path, http::RequestBody body) {
    http::RequestOptions request = prepare("PUT", path, {}, true, false);
    request.body = std::move(body);
    return send(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::patch(const QString& path, const QJsonObject& body) {
    http::RequestOptions request = prepare("PATCH", path, {}, true, false);
    request.body = body;
    return send(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::del(const QString& path, DeleteOptions options) {
    http::RequestOptions request = prepare("DELETE", path, {}, options.auth, false);
    // Without a body in the options, none is set on the request, not even an empty object.
    if (options.body)
        request.body = *options.body;
    return send(std::move(request));
}

QCoro::Task<QJsonObject> ApiClient::postExclusive(const QString& path, const QJsonObject& body) {
    // The path and body are captured by copy because the section may start much later, after a
    // running refresh has ended.
    return exclusive<QJsonObject>(
        [path, body](ExclusivePoster poster) { return poster.postExclusive(path, body); });
}

// Touches no member after the request starts: a verb may outlive the client.
QCoro::Task<QJsonObject> ApiClient::send(http::RequestOptions request) {
    return objectOf(m_main->fetch(std::move(request)));
}

QString resolveApiBase(const std::function<std::optional<QString>()>& loadedApiBase) {
    try {
        // An empty address counts as none and falls through to the built-in origin.
        if (std::optional<QString> base = loadedApiBase(); base && !base->isEmpty())
            return *base;
    } catch (...) {
        // A configuration that cannot be read leaves the built-in origin.
    }
    return builtInServiceOrigin();
}

// Reads the configuration holder at each call, without subscribing: the client is never
// rebuilt for a new configuration, its next request simply goes to the new base.
namespace {
// Reads the configuration holder at each call, without subscribing: what depends on it is
// never rebuilt for a new configuration, its next request simply sees it. None while no
// configuration is loaded, and once the container is gone.
std::function<std::optional<LoadedConfig>()> loadedConfigReader(Ref& ref) {
    // The reader can outlive the provider that made it, so it shares a flag with the dispose
    // callback and checks it before touching the container pointer.
    ProviderContainer* container = &ref.container();
    auto alive = std::make_shared<bool>(true);
    ref.onDispose([alive] { *alive = false; });
    return [container, alive]() -> std::optional<LoadedConfig> {
        if (!*alive)
            return std::nullopt;
        const AsyncValue<LoadedConfig> state = container->read(appConfigProvider);
        // While the configuration is loading, or has failed without a value, callers get none and
        // use their own defaults.
        if (!state.hasValue())
            return std::nullopt;
        return state.value();
    };
}
}  // namespace

const Provider<ApiBaseResolver> apiBaseResolverProvider("apiBaseResolverProvider", [](Ref& ref) {
    // The outer function owns the reader. The inner one may hold it by reference because
    // resolveApiBase calls it before returning.
    return ApiBaseResolver([loaded = loadedConfigReader(ref)] {
        return resolveApiBase([&loaded]() -> std::optional<QString> {
            const std::optional<LoadedConfig> config = loaded();
            return config ? config->config.apiBase : std::nullopt;
        });
    });
});

const Provider<ApiClientIdentity> apiClientIdentityProvider("apiClientIdentityProvider", [](Ref& ref) {
    const DeviceIdentity identity = ref.watch(deviceIdentityProvider);
    return ApiClientIdentity{identity.deviceId(), identity.userAgent()};
});

bool tlsPinningEnabled(const std::function<std::optional<bool>()>& loadedFlag) {
    try {
        // The condition tests whether a flag is present, not its value, so a loaded false is
        // returned as false and turns pinning off.
        if (const std::optional<bool> flag = loadedFlag())
            return *flag;
    } catch (...) {
        // A configuration that cannot be read keeps pinning on.
    }
    return true;
}

// The raw feature flag: a configuration that does not name it, or names it with a value
// that is not a boolean, keeps pinning on.
const Provider<PinningSwitch> tlsPinningEnabledProvider("tlsPinningEnabledProvider", [](Ref& ref) {
    return PinningSwitch([loaded = loadedConfigReader(ref)] {
        return tlsPinningEnabled([&loaded]() -> std::optional<bool> {
            const std::optional<LoadedConfig> config = loaded();
            return config ? std::optional<bool>(config->config.features.flag(QStringLiteral("tlsPinning")))
                          : std::nullopt;
        });
    });
});

const Provider<std::shared_ptr<ApiClient>> apiClientProvider("apiClientProvider", [](Ref& ref) {
    const ApiClientIdentity identity = ref.watch(apiClientIdentityProvider);
    // Given to the raw client as its transport and reused by the main one, so the switch covers
    // token refreshes and exclusive posts as well as the verbs.
    auto adapter = std::make_shared<PinningSwitchAdapter>(ref.watch(tlsPinningEnabledProvider));
    return std::make_shared<ApiClient>(ref.watch(apiBaseResolverProvider), identity.deviceId,
                                       ref.watch(tokenStoreProvider), identity.userAgent, adapter);
});

}  // namespace kx
