// Puts the base address in front of every request path that is not an absolute address,
// taking it from the resolver at the moment the request is sent.
#pragma once

#include "platform/http/http_interceptor.h"

#include <functional>

namespace kx {

class BaseUrlInterceptor final : public http::HttpInterceptor {
public:
    explicit BaseUrlInterceptor(std::function<QString()> resolver) : m_resolver(std::move(resolver)) {}
    QCoro::Task<http::RequestStep> onRequest(http::RequestOptions request) override;

private:
    std::function<QString()> m_resolver;
};

}  // namespace kx
