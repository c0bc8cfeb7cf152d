/*
 * Asks the resolver again for every relative request, so a changed address applies from the next
 * one.
 */
#include "core/network/base_url_interceptor.h"

namespace kx {

QCoro::Task<http::RequestStep> BaseUrlInterceptor::onRequest(http::RequestOptions request) {
    if (!request.isAbsolutePath())
        request.baseUrl = m_resolver();
    co_return http::Next<http::RequestOptions>{std::move(request)};
}

}  // namespace kx
