/*
 * Compares a request that carries a token with the base address, which is asked for anew each
 * time. A mismatch costs only the header: the request itself still goes on.
 */
#include "core/network/service_origin_guard.h"

namespace kx {

bool ServiceOriginGuard::onServiceOrigin(const QUrl& address, const QUrl& base) {
    const QLatin1String https("https");
    // A port left out counts as 443, so "host" and "host:443" match while "host:8443" does not. An
    // invalid base matches nothing.
    return base.isValid() && address.isValid() && base.scheme().compare(https, Qt::CaseInsensitive) == 0 &&
           address.scheme().compare(https, Qt::CaseInsensitive) == 0 && !base.host().isEmpty() &&
           address.host().compare(base.host(), Qt::CaseInsensitive) == 0 && address.port(443) == base.port(443);
}

QCoro::Task<http::RequestStep> ServiceOriginGuard::onRequest(http::RequestOptions request) {
    if (request.headers.contains(QStringLiteral("authorization")) &&
        !onServiceOrigin(request.uri(), QUrl(m_resolver())))
        request.headers.remove(QStringLiteral("authorization"));
    co_return http::Next<http::RequestOptions>{std::move(request)};
}

}  // namespace kx
