/*
 * Decides from a request's flags and the stored token whether it goes on unchanged, goes on with a
 * token, or is refused. The flag is read first, so a request that needs no token never waits for
 * the token source.
 */
#include "core/network/stored_token_interceptor.h"

#include "core/network/api_exception.h"
#include "core/network/request_flags.h"

namespace kx {

bool StoredTokenInterceptor::wantsAuth(const http::RequestOptions& request) {
    const QVariant flag = request.extra.value(QLatin1String(request_flags::auth));
    // An absent flag is an invalid QVariant, which toBool would read as false; testing validity
    // first makes absent mean yes.
    return !flag.isValid() || flag.toBool();
}

QCoro::Task<http::RequestStep> StoredTokenInterceptor::onRequest(http::RequestOptions request) {
    if (!wantsAuth(request))
        co_return http::Next<http::RequestOptions>{std::move(request)};
    const std::optional<QString> token = co_await m_tokens->accessToken();
    if (!token || token->isEmpty()) {
        if (request.extra.value(QLatin1String(request_flags::authOptional)).toBool())
            co_return http::Next<http::RequestOptions>{std::move(request)};
        co_return http::Reject{http::HttpFailure(http::HttpFailureKind::unknown, request,
                                                 QStringLiteral("no stored token"), std::nullopt,
                                                 std::make_exception_ptr(ApiException::unauthorized()))};
    }
    request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    // The bare token, without "Bearer ", so it can be compared directly with a stored one.
    request.extra.insert(QLatin1String(request_flags::usedToken), *token);
    co_return http::Next<http::RequestOptions>{std::move(request)};
}

}  // namespace kx
