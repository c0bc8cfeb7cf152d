// Puts the stored access token on each request that wants one, as "Bearer <token>".
// A request that needs a token when none is stored is refused with "UNAUTHORIZED"
// before anything is sent; one with the optional flag goes without.
#pragma once

#include "core/network/api_token_source.h"
#include "platform/http/http_interceptor.h"

#include <memory>

namespace kx {

class StoredTokenInterceptor final : public http::HttpInterceptor {
public:
    explicit StoredTokenInterceptor(std::shared_ptr<ApiTokenSource> tokens) : m_tokens(std::move(tokens)) {}
    QCoro::Task<http::RequestStep> onRequest(http::RequestOptions request) override;

    // False exactly when the request's "kx_auth" flag is false.
    static bool wantsAuth(const http::RequestOptions& request);

private:
    std::shared_ptr<ApiTokenSource> m_tokens;
};

}  // namespace kx
